#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QDateEdit;
class QWidget;

// Lets a whole date be typed into a date picker: the digits and separators typed one after the
// other are collected, and as soon as they read as a date ("27.12.2025", "27122025", the year
// with four digits) the picker takes it, whichever section was selected. Other keys and pauses
// of more than two seconds start the collection afresh; each key also goes to the picker as usual.
class DateTyping : public QObject
{
public:
    // Installs the typing on every date picker among the window's children.
    static void installOn(QWidget *window);

    explicit DateTyping(QDateEdit *picker);

    // The date the typed text names, invalid when it names none yet.
    static QDate parse(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateEdit *m_picker;
    QString m_typed;
    QElapsedTimer m_sinceLastKey;
};
