/*
 * Hints for the controls of the main window, shown as the mouse passes over them. The constructor
 * looks up each listed name among the window's children. It turns on mouse tracking for each
 * control it finds and installs itself as that control's event filter. From then on, the filter
 * hands the control's current tool tip to the context's notice panel. Names that match no child
 * are skipped.
 */
#include "StatusHints.h"

#include "MainContext.h"

#include <QEvent>
#include <QWidget>

namespace {

// Object names as set in the form design. A control only gets a hint if its name appears here.
const char *const hintControls[] = {
    // row labels, side banners, ticket number
    "Label28", "Label30", "Label31", "Label32", "Label33", "Label34", "Label46", "Label48", "Label62", "Label61",
    "Label63", "Label64", "Label43", "Label44", "Losnummer",
    // buttons
    "SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButton10",
    "SpeedButton11", "SpeedButton13", "SpeedButton15", "SpeedButton16", "SpeedButton200", "SpeedButton900",
    "Tipp1Edit", "Tipp2Edit", "Tipp3Edit", "Tipp4Edit", "Tipp5Edit", "Tipp6Edit", "Tipp7Edit", "Tipp8Edit",
    "Tipp9Edit", "Tipp10Edit", "Tipp11Edit", "Tipp12Edit", "OnlineTipp", "Button6", "BitBtn7", "BitBtn1",
    "BitBtn2", "BitBtn4", "BitBtn6", "BitBtn8", "BitBtn9", "Warenkorb", "Button2", "Button3", "Button4", "Button5",
    // check boxes
    "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8",
    "CheckBox9", "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox16", "CheckBox17",
    "CheckBox18", "CheckBox23", "CheckBox24", "CheckBox27", "CheckBox28", "CheckBox33",
    // edit fields of spin buttons
    "Edit40", "Edit41", "Edit42", "Edit84", "Edit85", "Edit86", "Edit87", "Edit91", "Edit92",
};

} // namespace

StatusHints::StatusHints(MainContext &context, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    for (const char *name : hintControls) {
        if (QWidget *w = window->findChild<QWidget *>(QLatin1String(name))) {
            // Without tracking, MouseMove would arrive only while a button is held. The hint would
            // then be set on Enter alone.
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
}

bool StatusHints::eventFilter(QObject *watched, QEvent *event)
{
    // MouseMove sets the hint again while the pointer stays on the control. The panel then shows
    // it again after other code has written there.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A control without a hint empties the panel, so no other control's hint stays.
        if (widget)
            m_context.showNotice(widget->toolTip());
    }
    // The base filter returns false, so the control still receives every event, hints included.
    return QObject::eventFilter(watched, event);
}
