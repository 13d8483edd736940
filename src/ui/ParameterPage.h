#pragma once

#include "generation/GenerationParameters.h"

#include <QObject>

class MainContext;

// The generation parameters on the "Berechnung" page (tabs "Statistisch", "Schein
// Optimierung", "Mathematisch", "Allgemein") and the number of tips on the tip sheet page: the
// controls of the parameter table (generation/GenerationParameters.h) read into one value, the
// run limit that follows `UpDown7`, and the spin buttons that keep each other consistent while
// the user works their arrows.
class ParameterPage : public QObject
{
    Q_OBJECT

public:
    explicit ParameterPage(MainContext &context, QObject *parent = nullptr);

    // The parameters as the controls hold them now.
    zahlora::GenerationParameters parameters() const;

    // LaufMax: the position of UpDown7 times 1000, kept as the spin button changes.
    int runLimit() const { return m_runLimit; }
    void setRunLimit(int runs) { m_runLimit = runs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepCommonMinBelowMax();      // pressing UpDown3
    void raiseCommonMaxToMin();        // releasing UpDown9
    void keepEvenAndOddWithinSix(bool even);  // UpDown15 (even) and UpDown16 (odd)

    MainContext &m_context;
    int m_runLimit = 100000;
};
