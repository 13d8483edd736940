/*
 * Reads the generation parameters from the window's controls by the names in the parameter table,
 * and keeps linked spin buttons consistent through an event filter on their mouse presses and
 * releases. It also counts what the filters cost. A change to any parameter control, the extra
 * boxes, the date pickers or the current page asks for a count. Requests made in one pass of the
 * event loop merge into a single count, started on the next pass and only while TabSheet6 is
 * current. Each count runs through QtConcurrent with its own stop flag and number; a result
 * reaches the labels only while its number is still the newest.
 */
#include "ParameterPage.h"

#include "LabelClick.h"
#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "i18n/MessageIndex.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace zahlora;
using namespace zahlora::analysis;

namespace {

// The checks that have a cost, by the control that switches them on (the sum has none: its
// first spin button stands for it).
const char *const costControls[] = {"UpDown1",    "CheckBox8",  "CheckBox18", "CheckBox4",  "CheckBox5",  "CheckBox23",
                                    "CheckBox25", "CheckBox26", "CheckBox28", "CheckBox9",  "CheckBox22", "CheckBox29"};

} // namespace

ParameterPage::ParameterPage(MainContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    Ui::TForm1 &form = context.form();
    // UpDown7's position counts thousands of runs: position 250 gives a run limit of 250000.
    connect(form.UpDown7, &QSpinBox::valueChanged, this, [this](int position) { m_runLimit = position * 1000; });
    // The linked spin buttons react to the mouse on their arrows only; typed values are not
    // compared.
    for (QSpinBox *spin : {form.UpDown3, form.UpDown9, form.UpDown15, form.UpDown16})
        spin->installEventFilter(this);
    connectFilterCost();
}

ParameterPage::~ParameterPage()
{
    // Only the newest count's flag is still unset, because older flags were set when a newer count
    // started. The wait is needed because every run calls back through this object.
    if (m_costStop)
        *m_costStop = true;
    waitForFilterCost();
}

GenerationParameters ParameterPage::parameters() const
{
    GenerationParameters p;
    QWidget *window = m_context.window();
    // Each parameter is read from the control of its name, a check box or a spin box, into the
    // member its pointer-to-member names. A missing control leaves that member at its default.
    for (const parameters::Parameter &d : parameters::all()) {
        if (d.isCheck()) {
            if (auto *box = window->findChild<QCheckBox *>(d.controlName()))
                p.*d.check = box->isChecked();
        } else if (auto *spin = window->findChild<QSpinBox *>(d.controlName())) {
            p.*d.spin = spin->value();
        }
    }
    return p;
}

bool ParameterPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        Ui::TForm1 &form = m_context.form();
        // The filter runs before the spin box handles the event. So UpDown3 acts before it steps,
        // UpDown9 after it has stepped, and UpDown15 and UpDown16 on both.
        if (watched == form.UpDown3 && press)
            keepCommonMinBelowMax();
        else if (watched == form.UpDown9 && !press)
            raiseCommonMaxToMin();
        else if (watched == form.UpDown15)
            keepEvenAndOddWithinSix(true);
        else if (watched == form.UpDown16)
            keepEvenAndOddWithinSix(false);
    }
    // The base filter does not swallow the event, so the spin box still steps on the click.
    return QObject::eventFilter(watched, event);
}

void ParameterPage::keepCommonMinBelowMax()
{
    Ui::TForm1 &form = m_context.form();
    // With UpDown3 at 5 and UpDown9 at 2, UpDown9 may rise no higher than 5 and UpDown3 fall no
    // lower than 2.
    form.UpDown9->setMaximum(form.UpDown3->value());
    form.UpDown3->setMinimum(form.UpDown9->value());
}

void ParameterPage::raiseCommonMaxToMin()
{
    Ui::TForm1 &form = m_context.form();
    // If UpDown9 is raised to 4, UpDown3's minimum becomes 4 and a lower UpDown3 value is lifted
    // to 4.
    form.UpDown3->setMinimum(form.UpDown9->value());
}

void ParameterPage::keepEvenAndOddWithinSix(bool even)
{
    // The least even count plus the least odd count stays at or below 6.
    Ui::TForm1 &form = m_context.form();
    QSpinBox *own = even ? form.UpDown15 : form.UpDown16;
    const QSpinBox *other = even ? form.UpDown16 : form.UpDown15;
    // With UpDown16 at 2, UpDown15 is capped at 4. Only the clicked box's maximum changes.
    own->setMaximum(6 - other->value());
}

// ---------------------------------------------------------------------------------------------
// What the filters cost

void ParameterPage::connectFilterCost()
{
    Ui::TForm1 &form = m_context.form();
    QWidget *window = m_context.window();
    // Every run holds its own reference to the cache, so the cache lives as long as any run using
    // it.
    m_costCache = std::make_shared<LiveFilterCostCache>();
    for (const char *control : costControls) {
        // A check's share label is named FilterCost plus its control's name. A control without
        // such a label gets no share.
        auto *label = window->findChild<QLabel *>(QStringLiteral("FilterCost") + QLatin1String(control));
        if (!label)
            continue;
        m_costLabels.insert(QLatin1String(control), label);
        // A click only emits filterCostRequested; whoever connects the signal makes the report.
        connectClick(label, [this] { emit filterCostRequested(); });
    }
    connectClick(form.FilterCostTotal, [this] { emit filterCostRequested(); });

    // Every control of the computation, the weekdays and the statistics window.
    for (const parameters::Parameter &d : parameters::all()) {
        // This is the same table parameters() reads, so every control that feeds a count also
        // starts one.
        if (d.isCheck()) {
            if (auto *box = window->findChild<QCheckBox *>(d.controlName()))
                connect(box, &QCheckBox::toggled, this, &ParameterPage::updateFilterCost);
        } else if (auto *spin = window->findChild<QSpinBox *>(d.controlName())) {
            connect(spin, &QSpinBox::valueChanged, this, &ParameterPage::updateFilterCost);
        }
    }
    // These three boxes and both pickers also start a count. startFilterCost() reads the pickers
    // as the window's start and end.
    for (QCheckBox *box : {form.CheckBox16, form.CheckBox17, form.CheckBox33})
        connect(box, &QCheckBox::toggled, this, &ParameterPage::updateFilterCost);
    for (QDateEdit *picker : {form.DateTimePicker1, form.DateTimePicker2})
        connect(picker, &QDateEdit::dateChanged, this, &ParameterPage::updateFilterCost);
    // A page change also asks for a count. startFilterCost() drops it unless TabSheet6 is now
    // current, so showing the page counts afresh.
    connect(form.PageControl1, &QTabWidget::currentChanged, this, &ParameterPage::updateFilterCost);
}

void ParameterPage::updateFilterCost()
{
    // Changes that come together (the settings applied, a language) are counted once, right
    // after them.
    if (m_costPending)
        return;
    // If ten boxes toggle while settings are applied, the flag is set once and a single count
    // starts after control returns to the event loop.
    m_costPending = true;
    QTimer::singleShot(0, this, [this] {
        m_costPending = false;
        startFilterCost();
    });
}

void ParameterPage::startFilterCost()
{
    Ui::TForm1 &form = m_context.form();
    // Only what is seen is counted; showing the page counts again.
    if (form.PageControl1->currentWidget() != form.TabSheet6)
        return;
    if (m_costStop)
        *m_costStop = true;
    // Finished runs are dropped, so the destructor waits only on runs still going.
    m_costRuns.removeIf([](const QFuture<void> &run) { return run.isFinished(); });

    FilterCostInput input;
    input.windowStart = form.DateTimePicker2->date();
    input.windowEnd = form.DateTimePicker1->date();
    input.days = m_context.weekdays();
    input.parameters = parameters();
    input.messages = m_context.messages();
    // Without a language code, the shares are written for "de".
    input.languageCode = m_languageCode ? m_languageCode() : QStringLiteral("de");
    const QString path = m_context.drawFilePath();
    // This number tags the count's results; showFilterCost() drops any result whose number is no
    // longer the newest.
    const quint64 count = ++m_costCount;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_costStop = stop;
    auto cache = m_costCache;
    // show is called on the worker thread, here and inside runLiveFilterCost. It queues each
    // result onto this object's thread before any label is touched.
    auto show = [this, count](const LiveFilterCost &live) {
        QMetaObject::invokeMethod(this, [this, count, live] { showFilterCost(count, live); }, Qt::QueuedConnection);
    };
    m_costRuns.append(QtConcurrent::run([input = std::move(input), path, stop, cache, show]() mutable {
        if (*stop)
            return; // a newer change came before this count began
        QString error;
        // The draw file is loaded on the worker thread for each count. A failure is shown as a
        // refused count carrying the loader's error.
        auto file = loadDrawFile(path, &error, input.messages);
        if (!file) {
            LiveFilterCost none;
            none.outcome = FilterCostResult::Outcome::Refused;
            none.error = error;
            show(none);
            return;
        }
        input.records = std::move(file->records);
        input.drawFileFingerprint = file->fingerprint;
        Hooks hooks;
        hooks.stop = stop.get();
        const LiveFilterCost live = runLiveFilterCost(input, hooks, cache.get(), show);
        // A stopped count shows nothing, because a newer count has taken over or the page is being
        // destroyed.
        if (live.outcome != FilterCostResult::Outcome::Stopped)
            show(live);
    }));
}

void ParameterPage::waitForFilterCost()
{
    // Blocks until each recorded run has ended. Called from the destructor, this keeps runs from
    // calling back into a destroyed page.
    for (QFuture<void> &run : m_costRuns)
        run.waitForFinished();
    m_costRuns.clear();
}

void ParameterPage::showFilterCost(quint64 count, const LiveFilterCost &live)
{
    if (count != m_costCount)
        return; // a newer count is under way
    const MessageTable messages = m_context.messages();
    const QString hint = messages.message(zahlora::message::liveShareHint);
    // Any outcome but Finished, a refused load included, clears every share's text and the total.
    const bool counted = live.outcome == FilterCostResult::Outcome::Finished;
    for (auto it = m_costLabels.cbegin(); it != m_costLabels.cend(); ++it) {
        QString text;
        // A label shows the share of the check whose control matches its key. With no such check,
        // the label stays empty.
        for (const LiveCheck &check : live.checks)
            if (check.control == it.key())
                text = liveShareText(check.rejected, messages, m_languageCode ? m_languageCode() : QStringLiteral("de"));
        it.value()->setText(counted ? text : QString());
        it.value()->setToolTip(text.isEmpty() ? QString() : hint);
    }
    QLabel *total = m_context.form().FilterCostTotal;
    if (!counted) {
        total->clear();
        emit filterCostShown();
    } else if (live.surviving >= 0) {
        total->setText(liveSurvivorsText(live.surviving, messages, m_languageCode ? m_languageCode() : QStringLiteral("de")));
        total->setToolTip(hint);
        emit filterCostShown();
    }
}
