#include "Zahlenwahl.h"

#include "Dialogs.h"
#include "ui_Zahlenwahl.h"

#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"
#include "sheet/TipSheet.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

using namespace zahlora;

namespace {

const char *const WeightProperty = "weight";


} // namespace

Zahlenwahl::Zahlenwahl(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TForm6)
    , m_ownRandom(Random::clockSeed())
    , m_today([] { return QDate::currentDate(); })
{
    m_ui->setupUi(this);

    for (int n = 1; n <= NumberList::Numbers; ++n) {
        QCheckBox *b = findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n));
        Q_ASSERT(b);
        m_boxes[static_cast<size_t>(n - 1)] = b;
        // A box checked in the form design starts with an empty weight, like every other box.
        setWeight(b, QString());
        b->setAutoFillBackground(true);
        // Room for the weight at the box's right edge.
        b->setMinimumWidth(b->sizeHint().width() + b->fontMetrics().horizontalAdvance(QStringLiteral("999")));
        b->setMouseTracking(true);   // the status line follows the mouse over the boxes
        b->installEventFilter(this);
        // clicked() comes from the user only (mouse or space bar), never from setChecked(): the
        // weights change through clicks alone.
        connect(b, &QCheckBox::clicked, this, [this, b] { CheckBox1Click(b); });
    }
    clearMarks();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(25);
    connect(m_timer, &QTimer::timeout, this, &Zahlenwahl::Timer1Timer);

    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &Zahlenwahl::SpeedButton1Click);
    connect(m_ui->SpeedButton2, &QPushButton::clicked, this, &Zahlenwahl::SpeedButton2Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, [this] { done(Abort); });
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, [this] { done(Retry); });
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &Zahlenwahl::BitBtn4Click);
    // "&Rechnen" covers OK; Enter must still reach OK, not whichever button had focus last.
    m_ui->BitBtn2->setAutoDefault(false);
    m_ui->BitBtn3->setAutoDefault(false);
    m_ui->BitBtn4->setAutoDefault(false);
}

Zahlenwahl::~Zahlenwahl() = default;

void Zahlenwahl::setRandom(Random *random)
{
    m_random = random;
}

void Zahlenwahl::setClock(std::function<QDate()> today)
{
    m_today = today ? std::move(today) : std::function<QDate()>([] { return QDate::currentDate(); });
}

void Zahlenwahl::setFolder(const QString &folder)
{
    m_folder = folder;
}

Random &Zahlenwahl::random()
{
    return m_random ? *m_random : m_ownRandom;
}

QCheckBox *Zahlenwahl::box(int number) const
{
    if (number < 1 || number > NumberList::Numbers)
        return nullptr;
    return m_boxes[static_cast<size_t>(number - 1)];
}

int Zahlenwahl::numberOf(const QCheckBox *b) const
{
    const auto it = std::find(m_boxes.begin(), m_boxes.end(), b);
    return it == m_boxes.end() ? 0 : static_cast<int>(it - m_boxes.begin()) + 1;
}

QString Zahlenwahl::weight(int number) const
{
    const QCheckBox *b = box(number);
    return b ? weightOf(b) : QString();
}

QString Zahlenwahl::weightOf(const QCheckBox *b) const
{
    return b->property(WeightProperty).toString();
}

void Zahlenwahl::setWeight(QCheckBox *b, const QString &weight)
{
    b->setProperty(WeightProperty, weight);
    // The tool tip shows the weight; the property stays the weight even if a language file
    // gives the box a hint of its own.
    b->setToolTip(weight);
    // The weight also stands at the box's right edge, readable without hovering.
    auto *shown = b->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown) {
        shown = new QLabel(b);
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont small = shown->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        shown->setFont(small);
        shown->setForegroundRole(QPalette::Dark);
    }
    shown->setText(weight);
    shown->setGeometry(b->rect().adjusted(0, 0, -3, 0));
}

NumberList Zahlenwahl::numberList() const
{
    NumberList list;
    for (int n = 1; n <= NumberList::Numbers; ++n)
        list.set(n, box(n)->isChecked(), weightOf(box(n)));
    return list;
}

void Zahlenwahl::setNumberList(const NumberList &list)
{
    for (int n = 1; n <= NumberList::Numbers; ++n) {
        box(n)->setChecked(list.isChecked(n));
        setWeight(box(n), list.weight(n));
    }
}

QList<int> Zahlenwahl::tippreihe() const
{
    QList<int> picks;
    for (int i = 1; i <= std::clamp(m_maxTipp, 0, 26); ++i)
        picks.append(m_tippreihe[static_cast<size_t>(i)]);
    return picks;
}

// --- Colours ---------------------------------------------------------------------------------

void Zahlenwahl::mark(QCheckBox *b, bool marked)
{
    // A check box fills its background with its button colour, not the window colour: both
    // carry the mark, so that the whole box shows it.
    const QColor colour = marked ? QColor(Qt::yellow) : palette().color(QPalette::ToolTipBase);
    QPalette p = b->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(b->backgroundRole(), colour);
    b->setPalette(p);
    // A marked number also stands out in bold.
    QFont f = b->font();
    f.setBold(marked);
    b->setFont(f);
}

void Zahlenwahl::clearMarks()
{
    for (QCheckBox *b : m_boxes)
        mark(b, false);
}

void Zahlenwahl::setMessages(std::function<MessageTable()> messages)
{
    m_messages = std::move(messages);
}

QString Zahlenwahl::text(int index, const QString &german) const
{
    return m_messages ? m_messages().message(index, german) : german;
}

// --- Weights ---------------------------------------------------------------------------------

void Zahlenwahl::showWeight(const QCheckBox *b)
{
    m_ui->StatusBar1->showMessage(
        text(message::poolDialogWeightHint, QStringLiteral("Die Zahl %1 geht mit der Gewichtung %2 in die Berechnung ein"))
            .arg(b->text(), weightOf(b)));
}

// After a click has toggled the box (or for a right-button release, untoggled): a checked box
// gains one weight, or loses one while Minus is set; at 0 it is unchecked again. Unchecking by a
// click keeps the weight.
void Zahlenwahl::CheckBox1Click(QCheckBox *b)
{
    // A tip has six numbers: the editor refuses a seventh with a word instead of dropping it.
    if (m_editing && b->isChecked() && checkedCount() > TipSheet::Fields) {
        b->setChecked(false);
        refuseSeventh();
        return;
    }
    if (b->isChecked()) {
        bool isNumber = false;
        const int current = weightOf(b).trimmed().toInt(&isNumber);
        QString next;
        if (isNumber)
            next = QString::number(std::clamp(m_minus ? current - 1 : current + 1, 0, NumberList::MaxWeight));
        else if (m_minus)
            next = QStringLiteral("0");
        else
            // Behaviour: a click that checks a box without a numeric weight (a fresh box has an
            // empty one) gives it weight 1. Turning it into "0" and unchecking it again would make
            // the first click on a fresh box do nothing.
            next = QStringLiteral("1");
        setWeight(b, next);
        if (next == QLatin1String("0"))
            b->setChecked(false);
    }
    showWeight(b);
}

// A mouse button released over a box (the handler keeps its designed name): the right button lowers the weight of a checked box
// (Minus) without toggling it; the left button's toggle and raise come through clicked().
int Zahlenwahl::checkedCount() const
{
    return static_cast<int>(std::count_if(m_boxes.begin(), m_boxes.end(), [](const QCheckBox *b) { return b->isChecked(); }));
}

void Zahlenwahl::refuseSeventh()
{
    m_ui->StatusBar1->showMessage(text(message::editorSixNumbers,
                                       QStringLiteral("Ein Tipp hat sechs Zahlen: heben Sie zuerst eine andere Wahl auf.")));
}

void Zahlenwahl::accept()
{
    if (m_editing && checkedCount() > TipSheet::Fields) {
        refuseSeventh();
        return;
    }
    QDialog::accept();
}

void Zahlenwahl::CheckBox17MouseDown(QCheckBox *b, Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        m_minus = true;
        CheckBox1Click(b);
    }
    m_minus = false;
}

void Zahlenwahl::CheckBox1MouseMove(QCheckBox *b)
{
    showWeight(b);
}

bool Zahlenwahl::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QCheckBox *>(watched);
    if (b && numberOf(b) > 0) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (b->rect().contains(e->position().toPoint()))
                CheckBox17MouseDown(b, e->button());
        } else if (event->type() == QEvent::MouseMove) {
            CheckBox1MouseMove(b);
        } else if (event->type() == QEvent::Resize) {
            if (auto *shown = b->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                shown->setGeometry(b->rect().adjusted(0, 0, -3, 0));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Number list files -----------------------------------------------------------------------

QString Zahlenwahl::proposedFileName() const
{
    const QString name = m_today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tlw");
    const QString folder = m_dialogFolder.isEmpty() ? m_folder : m_dialogFolder;
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

void Zahlenwahl::SpeedButton1Click()
{
    QString path = Dialogs::saveFileName(this, m_ui->SpeedButton1->toolTip(), proposedFileName(),
                                         numberlist::fileFilter(m_messages ? m_messages() : MessageTable()));
    if (path.isEmpty())
        return;
    // The default extension, added to a name given without one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + numberlist::fileSuffix();
    // The program's draw file is never written over.
    if (!m_folder.isEmpty() && DrawFile(QDir(m_folder).filePath(DrawFile::defaultFileName())).isSameFile(path)) {
        Dialogs::error(this, text(message::listNotOverDrawFile,
                                  QStringLiteral("%1 ist die Datei der Ziehungen; die Werteliste wird nicht darüber gespeichert."))
                                 .arg(path));
        return;
    }
    // A checked box without a weight is saved, and from now on shown, with weight 1.
    for (QCheckBox *b : m_boxes)
        if (b->isChecked() && weightOf(b).isEmpty())
            setWeight(b, QStringLiteral("1"));
    QString error;
    if (!numberlist::save(path, numberList(), &error))
        Dialogs::error(this, error);
}

void Zahlenwahl::SpeedButton2Click()
{
    const QString path = Dialogs::openFileName(this, m_ui->SpeedButton2->toolTip(), proposedFileName(),
                                               numberlist::fileFilter(m_messages ? m_messages() : MessageTable()));
    if (path.isEmpty())
        return;
    QString error;
    const auto list = numberlist::load(path, &error);
    if (!list) {
        // A file that is no number list changes no box.
        Dialogs::error(this, error);
        return;
    }
    setNumberList(*list);
}

// --- Pool use --------------------------------------------------------------------------------

PoolDialogAnswer Zahlenwahl::showPool(const NumberList &shown)
{
    // The state a newly created dialog has, loaded from the pool.
    stopAnimation();
    setWindowTitle(text(message::poolDialogCaption, QStringLiteral("Welche Zahlen für die Berechnung")));
    m_ui->BitBtn3->show();
    m_ui->BitBtn4->hide();
    m_ui->BitBtn4->setText(text(message::poolDialogRandom, QStringLiteral("&Zufall")));
    m_ui->StatusBar1->clearMessage();
    m_tippreihe.fill(0);
    m_maxTipp = 0;
    clearMarks();
    setNumberList(shown);

    // The computation shows a busy cursor; the user works in the dialog with the normal one.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();

    PoolDialogAnswer answer;
    answer.choice = result == Retry      ? PoolDialogChoice::Compute
                    : result == Accepted ? PoolDialogChoice::Keep
                                         : PoolDialogChoice::Cancel;
    answer.list = numberList();
    return answer;
}

// --- Single-tip editor -----------------------------------------------------------------------

std::optional<QList<int>> Zahlenwahl::TippEdit(int row, const std::array<QString, 6> &fields)
{
    setWindowTitle(text(message::tipEditorCaption, QStringLiteral("Zahlen für %1. Tipp")).arg(row + 1));
    m_ui->BitBtn3->hide();
    m_ui->BitBtn4->show();
    m_maxTipp = 6;
    m_editing = true;
    m_ui->StatusBar1->clearMessage();

    for (QCheckBox *b : m_boxes)
        b->setChecked(false);
    clearMarks();
    for (const QString &field : fields) {
        const QString text = field.trimmed();
        if (text.isEmpty())
            break;
        // The sheet's input rule keeps other texts out of the fields; one that slipped in marks
        // nothing.
        bool isNumber = false;
        const int n = text.toInt(&isNumber);
        if (QCheckBox *b = isNumber ? box(n) : nullptr) {
            b->setChecked(true);
            mark(b, true);
        }
    }

    const int result = exec();
    m_editing = false;

    std::optional<QList<int>> picked;
    if (result == Accepted) {
        QList<int> numbers;
        for (int n = 1; n <= NumberList::Numbers; ++n)
            if (box(n)->isChecked())
                numbers.append(n);
        picked = numbers;
    }
    m_ui->BitBtn3->show();
    m_ui->BitBtn4->hide();
    clearMarks();
    setWindowTitle(text(message::poolDialogCaptionEdited, QStringLiteral("Zahlen für Berechnung wählen")));
    return picked;
}

// --- Random animation ------------------------------------------------------------------------

void Zahlenwahl::BitBtn4Click()
{
    if (!m_timer->isActive()) {
        m_timer->start();
        for (QCheckBox *b : m_boxes)
            b->setChecked(false);
        clearMarks();
        m_tippreihe.fill(0);
        m_losgeht = 1;
    } else if (m_losgeht < m_maxTipp) {
        ++m_losgeht;   // one more pick is frozen
    } else {
        stopAnimation();   // the boxes keep the picks of the last tick
    }
}

void Zahlenwahl::Timer1Timer()
{
    const int maxTipp = std::clamp(m_maxTipp, 0, 26);
    m_ui->BitBtn4->setText(text(message::poolDialogStopCountdown, QStringLiteral("%1 Stopp")).arg(m_losgeht));
    for (QCheckBox *b : m_boxes)
        b->setChecked(false);
    clearMarks();
    for (int i = 1; i < m_losgeht && i <= maxTipp; ++i) {
        if (QCheckBox *b = box(m_tippreihe[static_cast<size_t>(i)])) {
            b->setChecked(true);
            mark(b, true);
        }
    }
    for (int i = std::max(m_losgeht, 1); i <= maxTipp; ++i) {
        // Draw again until the number is not picked yet; at most 26 of the 45 are ever taken.
        for (;;) {
            const int b = static_cast<int>(random().below(45)) + 1;
            m_tippreihe[static_cast<size_t>(i)] = b;
            if (!box(b)->isChecked()) {
                box(b)->setChecked(true);
                mark(box(b), true);
                break;
            }
        }
    }
}

void Zahlenwahl::stopAnimation()
{
    m_timer->stop();
    m_ui->BitBtn4->setText(text(message::poolDialogRandom, QStringLiteral("&Zufall")).remove(QLatin1Char('&')));
    m_losgeht = 1;
}

void Zahlenwahl::done(int result)
{
    stopAnimation();
    QDialog::done(result);
}
