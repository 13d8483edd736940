#pragma once

#include <QObject>

class MainContext;
class QWidget;

// The hints in the status bar: while the mouse is over one of the controls listed in
// StatusHints.cpp, status panel 1 shows the control's hint (its tool tip, which a language file
// may have replaced).
class StatusHints : public QObject
{
    Q_OBJECT

public:
    StatusHints(MainContext &context, QWidget *window, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainContext &m_context;
};
