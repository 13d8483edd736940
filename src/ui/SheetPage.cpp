/*
 * Drives the tip sheet: a QLineEdit for each row and field, plus a row label, a hits label and a
 * sum label for each row, all found by name in the main window at construction. Each text change
 * is normalised. A focus-out the user caused runs evaluate() while m_evaluating is set, which
 * checks the sheet against the current draw through komplettcheck and paints hits, sums and
 * repeated-number marks. Hit codes, locks and shown comparisons are kept per row, so colours and
 * hit texts can be drawn again when the palette or language changes. Lock toggles and clearing are
 * wrapped in SheetUndo begin/end pairs, and SheetUndo restores a sheet through showSheet.
 */
#include "SheetPage.h"

#include "Colours.h"
#include "Dialogs.h"
#include "DrawNavigator.h"
#include "LabelClick.h"
#include "MainContext.h"
#include "SheetUndo.h"
#include "WinSound.h"
#include "ui_LottoZahlen.h"

#include "i18n/MessageIndex.h"

#include <QApplication>
#include <QFocusEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

using namespace zahlora;

namespace {

// A palette of its own only for the roles that carry a meaning; every other role, and these
// when they carry none, follow the window's palette (a light or a dark one).
void setFieldColours(QLineEdit *field, const colours::FieldColours *c)
{
    // A resolve mask of 0 marks no role as set, so only the two roles set below override the
    // window's palette; with no colours the field falls back to it completely.
    QPalette p;
    p.setResolveMask(0);
    if (c) {
        p.setColor(QPalette::Base, c->background);
        p.setColor(QPalette::Text, c->text);
    }
    field->setPalette(p);
}

// An invalid colour gives an empty palette, which returns the label to the window's text colour.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p;
    p.setResolveMask(0);
    if (colour.isValid())
        p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

SheetPage::SheetPage(MainContext &context, const DrawNavigator &draws, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_draws(draws)
    , m_sound(new WinSound(this))
{
    QWidget *window = context.window();
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f) {
            QLineEdit *field = window->findChild<QLineEdit *>(sheet::fieldName(r, f));
            m_fields[r][f] = field;
            // The lambda captures its field, so one connection handles each field.
            connect(field, &QLineEdit::textChanged, this, [this, field] { applyInputRule(field); });
            field->installEventFilter(this);   // leaving a field evaluates the sheet
        }
        m_rowLabels[r] = window->findChild<QLabel *>(sheet::rowLabelName(r));
        m_hitsLabels[r] = window->findChild<QLabel *>(sheet::hitsLabelName(r));
        m_sumLabels[r] = window->findChild<QLabel *>(sheet::sumLabelName(r));
        Q_ASSERT(m_rowLabels[r] && m_hitsLabels[r] && m_sumLabels[r]);
        m_rowLabels[r]->setCursor(Qt::PointingHandCursor);
        // The toggle is wrapped in begin/end, so SheetUndo records the lock change of row r as one
        // step.
        connectClick(m_rowLabels[r], [this, r] {
            m_undo->begin(SheetUndo::Action::Lock, r);
            toggleLock(r);
            m_undo->end();
        });
    }
    connectClick(context.form().Losnummer, [this] { askTicketNumber(); });
    addColumnHeadings();
    // A palette chosen while the program runs (a dark one) colours the sheet anew.
    window->installEventFilter(this);
    // Created last; the click lambdas above use m_undo only when clicked, after construction has
    // finished.
    m_undo = new SheetUndo(
        context, [this] { return tipSheet(); }, [this](const TipSheet &sheet) { showSheet(sheet); }, this);
}

void SheetPage::nameFields()
{
    // "Tipp 3, Zahl 4": what a screen reader says for a field.
    const QString name = m_context.messages().message(message::fieldAccessibleName, QStringLiteral("Tipp %1, Zahl %2"));
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            m_fields[r][f]->setAccessibleName(name.arg(r + 1).arg(f + 1));
}

QPalette SheetPage::sheetPalette() const
{
    return m_context.window()->palette();
}

// Hit code 1 is a hit, 2 a supplementary number and 3 a repeated number; any other code clears the
// colours. The colours come from the window's palette at each call, so they follow a light or a
// dark palette.
void SheetPage::setFieldHit(int row, int field, int hit)
{
    m_fieldHits[size_t(row)][size_t(field)] = hit;
    const QPalette palette = sheetPalette();
    const colours::FieldColours hitColours = colours::hitField(palette);
    const colours::FieldColours supplementaryColours = colours::supplementaryField(palette);
    const colours::FieldColours repeatedColours = colours::repeatedField(palette);
    setFieldColours(m_fields[row][field], hit == 1   ? &hitColours
                                          : hit == 2 ? &supplementaryColours
                                          : hit == 3 ? &repeatedColours
                                                     : nullptr);
}

// Applies the stored hit codes, locks and hits-label colours again under the current palette.
void SheetPage::showColours()
{
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f)
            setFieldHit(r, f, m_fieldHits[size_t(r)][size_t(f)]);
        setLocked(r, m_locked[size_t(r)]);
        const auto &shown = m_shownComparisons[size_t(r)];
        // Red for a winning row and for the "!" of a row that holds a number twice.
        const auto &marks = m_fieldHits[size_t(r)];
        // A code of 3 anywhere in the row means a repeated number, whose "!" must stay red.
        const bool repeats = std::find(marks.cbegin(), marks.cend(), 3) != marks.cend();
        setTextColour(m_hitsLabels[r], (shown && shown->wins()) || repeats ? colours::winText(sheetPalette()) : QColor());
    }
}

void SheetPage::addColumnHeadings()
{
    // The rows of the sheet's grid move down by one; the first row takes the headings over the
    // hits and the sum column.
    QGridLayout *grid = nullptr;
    // Finds the grid that holds the first hits label directly; if several do, the last found is
    // used.
    for (QGridLayout *g : m_hitsLabels[0]->parentWidget()->findChildren<QGridLayout *>())
        if (g->indexOf(m_hitsLabels[0]) >= 0)
            grid = g;
    const int index = grid ? grid->indexOf(m_hitsLabels[0]) : -1;
    // Without that grid no headings are made and m_hitsHeading stays null, which
    // showColumnHeadings() checks.
    if (index < 0)
        return;
    int row = 0, hitsColumn = 0, span = 0;
    // span receives both spans only as a dummy; just the row and column are used.
    grid->getItemPosition(index, &row, &hitsColumn, &span, &span);
    // If the sum label is not in the grid, its column is taken to be the one right of the hits.
    int sumColumn = hitsColumn + 1;
    const int sumIndex = grid->indexOf(m_sumLabels[0]);
    if (sumIndex >= 0)
        grid->getItemPosition(sumIndex, &row, &sumColumn, &span, &span);
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QList<Placed> placed;
    // Each item's position is read before takeAt(0), since taking an item shifts the indices of
    // the rest; all items are then added again one row lower.
    while (grid->count() > 0) {
        Placed p{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed << p;
    }
    for (const Placed &p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    m_hitsHeading = new QLabel(m_hitsLabels[0]->parentWidget());
    m_sumHeading = new QLabel(m_hitsLabels[0]->parentWidget());
    QFont bold = m_hitsHeading->font();
    bold.setBold(true);
    m_hitsHeading->setFont(bold);
    m_sumHeading->setFont(bold);
    m_sumHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Long headings (Russian, French) keep a gap between the two columns.
    m_sumHeading->setContentsMargins(QFontMetrics(bold).horizontalAdvance(QStringLiteral("   ")), 0, 0, 0);
    grid->addWidget(m_hitsHeading, 0, hitsColumn);
    grid->addWidget(m_sumHeading, 0, sumColumn);
    showColumnHeadings();
}

void SheetPage::showColumnHeadings()
{
    if (!m_hitsHeading)
        return;
    const MessageTable m = m_context.messages();
    m_hitsHeading->setText(m.message(message::hitsHeading, QStringLiteral("Treffer")));
    m_sumHeading->setText(m.message(message::sumHeading, QStringLiteral("QS")));
}

bool SheetPage::eventFilter(QObject *watched, QEvent *event)
{
    // For the window only palette changes matter; the event always passes on unchanged.
    if (watched == m_context.window()) {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            showColours();
        return QObject::eventFilter(watched, event);
    }
    // Only the user leaving a sheet field evaluates: focus that goes with the window (another
    // window activated), to a popup or to the menu bar comes back to the same field.
    if (event->type() == QEvent::FocusOut && m_evaluating) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && reason != Qt::MenuBarFocusReason) {
            evaluate();
            // The typing so far becomes one undo step after the sheet has been evaluated.
            m_undo->takeUpTyping();
        }
    }
    return QObject::eventFilter(watched, event);
}

TipSheet SheetPage::tipSheet() const
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = m_fields[r][f]->text();
        sheet.locked[r] = rowLocked(r);
    }
    return sheet;
}

void SheetPage::setTipSheet(const TipSheet &sheet)
{
    setFieldTexts(sheet);
    for (int r = 0; r < TipSheet::Rows; ++r)
        setLocked(r, sheet.locked[r]);
}

void SheetPage::showSheet(const TipSheet &sheet)
{
    setTipSheet(sheet);
    // With evaluation on the sheet is evaluated again; otherwise every hit, sum and colour is
    // cleared.
    if (m_evaluating) {
        evaluate();
        return;
    }
    for (int r = 0; r < TipSheet::Rows; ++r) {
        clearHits(r);
        m_sumLabels[r]->clear();
        for (int f = 0; f < TipSheet::Fields; ++f)
            setFieldHit(r, f, 0);
    }
}

void SheetPage::setFieldTexts(const TipSheet &sheet)
{
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            m_fields[r][f]->setText(sheet.fields[r][f]);
}

std::array<QString, TipSheet::Fields> SheetPage::rowTexts(int row) const
{
    std::array<QString, TipSheet::Fields> texts;
    for (int f = 0; f < TipSheet::Fields; ++f)
        texts[f] = m_fields[row][f]->text();
    return texts;
}

void SheetPage::writeRow(int row, const Tip &numbers)
{
    // A 0 in the tip leaves its field empty.
    for (int f = 0; f < TipSheet::Fields; ++f)
        m_fields[row][f]->setText(numbers[f] == 0 ? QString() : QString::number(numbers[f]));
}

void SheetPage::fillRow(int row, const QList<int> &numbers)
{
    // Fills at most as many fields as there are numbers; fields beyond the list keep their text.
    for (int f = 0; f < TipSheet::Fields && f < numbers.size(); ++f)
        m_fields[row][f]->setText(QString::number(numbers.at(f)));
}

void SheetPage::setRowSum(int row, int sum)
{
    m_sumLabels[row]->setText(QString::number(sum));
}

QString SheetPage::rowCaption(int row) const
{
    return m_rowLabels[row]->text();
}

bool SheetPage::rowLocked(int row) const
{
    return m_locked[size_t(row)];
}

void SheetPage::setLocked(int row, bool locked)
{
    // The lock shows as the red font of the row label.
    m_locked[size_t(row)] = locked;
    setTextColour(m_rowLabels[row], locked ? colours::winText(sheetPalette()) : QColor());
}

void SheetPage::toggleLock(int row)
{
    setLocked(row, !rowLocked(row));
}

void SheetPage::applyInputRule(QLineEdit *field)
{
    const QString normal = sheet::normalizeField(field->text());
    // Only a changed text is written back, so the textChanged this raises runs the rule again on
    // the normalised text.
    if (normal != field->text())
        field->setText(normal);
}

int SheetPage::evaluate()
{
    // komplettcheck runs even when evaluation is off, so m_statistik is always updated; only then
    // does the method return 0 without touching the sheet.
    const SheetEvaluation evaluation = komplettcheck(tipSheet(), m_draws.current(), m_evaluating);
    m_statistik = evaluation.statistik;
    if (!m_evaluating)
        return 0;
    m_lastComparison = evaluation.last;
    bool won = false;
    QStringList repeats;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        const RowEvaluation &row = evaluation.rows[r];
        if (!row.evaluated) {
            // A row that holds a number twice is no tip: its twin fields are marked and the hits
            // label says why the row is not evaluated.
            for (int f = 0; f < TipSheet::Fields; ++f) {
                bool isNumber = false;
                const int n = m_fields[r][f]->text().trimmed().toInt(&isNumber);
                // Only fields holding the repeated number get code 3: with 5 repeated, a row "5 12
                // 5 …" marks fields 1 and 3.
                setFieldHit(r, f, row.repeated != 0 && isNumber && n == row.repeated ? 3 : 0);
            }
            clearHits(r);
            m_sumLabels[r]->clear();
            if (row.repeated != 0) {
                const QString why = repeatedRowText(r, row.repeated);
                m_hitsLabels[r]->setText(QStringLiteral("!"));
                setTextColour(m_hitsLabels[r], colours::winText(sheetPalette()));
                m_hitsLabels[r]->setToolTip(why);
                repeats << why;
            }
            continue;
        }
        m_sumLabels[r]->setText(QString::number(row.sum));
        for (int f = 0; f < TipSheet::Fields; ++f) {
            QLineEdit *field = m_fields[r][f];
            // The fields are rewritten in sorted order; setText is skipped when the text is
            // already equal, so no needless textChanged is raised.
            const QString text = QString::number(row.sorted[f]);
            if (field->text() != text)
                field->setText(text);
            setFieldHit(r, f, row.comparison.treffer[f]);
        }
        showRowComparison(r, row.comparison);
        won = won || row.comparison.wins();
    }
    // A later start replaces a sound still playing, so one start for the sheet is enough.
    if (won)
        m_sound->play();
    // All repeat messages of the sheet go into one notice.
    if (!repeats.isEmpty())
        m_context.showNotice(repeats.join(QLatin1Char(' ')));
    return evaluation.highest;
}

void SheetPage::showRowComparison(int row, const Comparison &comparison)
{
    // Kept so that showHitsInLanguage() and showColours() can draw it again.
    m_shownComparisons[size_t(row)] = comparison;
    m_hitsLabels[row]->setText(comparison.hitsText(m_context.messages()));
    setTextColour(m_hitsLabels[row], comparison.wins() ? colours::winText(sheetPalette()) : QColor());
    // The hint names the division won and its odds under the draw's rule.
    m_hitsLabels[row]->setToolTip(prize::divisionHint(comparison.rule, comparison.division(),
                                                      m_context.messages().message(message::prizeHint, QStringLiteral("Gewinnklasse %1 – Chance %2")),
                                                      QLocale()));
}

void SheetPage::clearHits(int row)
{
    m_shownComparisons[size_t(row)].reset();
    m_hitsLabels[row]->clear();
    m_hitsLabels[row]->setToolTip(QString());
    setTextColour(m_hitsLabels[row], QColor());
}

void SheetPage::showHitsInLanguage()
{
    for (int r = 0; r < TipSheet::Rows; ++r)
        if (const auto shown = m_shownComparisons[size_t(r)])
            showRowComparison(r, *shown);
}

void SheetPage::showSearchComparisons(const std::array<Comparison, TipSheet::Rows> &comparisons)
{
    const TipSheet sheet = tipSheet();
    for (int r = 0; r < TipSheet::Rows; ++r) {
        // A row without a first number was not compared: it shows no hits and no colours.
        bool compared = false;
        // A row counts as compared only when its first field parses as an integer.
        sheet.fields[r][0].trimmed().toInt(&compared);
        for (int f = 0; f < TipSheet::Fields; ++f) {
            setFieldHit(r, f, compared ? comparisons[r].treffer[f] : 0);
        }
        if (compared)
            showRowComparison(r, comparisons[r]);
        else
            clearHits(r);
    }
}

void SheetPage::askAndClear()
{
    const MessageTable m = m_context.messages();
    // Clears only after Yes; clearUnlockedRows() keeps the locked rows.
    if (Dialogs::question(m_context.window(), m.message(51), m.message(50)) != Dialogs::Answer::Yes)
        return;
    m_undo->begin(SheetUndo::Action::Clear);
    clearUnlockedRows();
    m_undo->end();
}

QString SheetPage::repeatedRowText(int row, int number) const
{
    return m_context.messages()
        .message(message::rowRepeats,
                 QStringLiteral("Tipp %1 enthält die %2 zweimal: er wird weder ausgewertet noch gedruckt noch abgegeben."))
        .arg(row + 1)
        .arg(number);
}

TipSheet SheetPage::usableTipSheet()
{
    QList<int> leftOut;
    // leftOut holds 0-based rows, shown 1-based: rows 1 and 4 become "2, 5".
    const TipSheet sheet = tipSheet().withoutRepeatedRows(&leftOut);
    QStringList rows;
    for (int r : leftOut)
        rows << QString::number(r + 1);
    if (!rows.isEmpty())
        m_context.showNotice(m_context.messages()
                                 .message(message::rowsLeftOut, QStringLiteral("Ausgelassen, weil eine Zahl zweimal darin steht: Tipp %1."))
                                 .arg(rows.join(QStringLiteral(", "))));
    return sheet;
}

void SheetPage::clearUnlockedRows()
{
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (rowLocked(r))
            continue;
        for (QLineEdit *field : m_fields[r])
            field->clear();
        clearHits(r);
        m_sumLabels[r]->clear();
    }
}

void SheetPage::askTicketNumber()
{
    const MessageTable m = m_context.messages();
    const QString prompt = m.message(12) + QStringLiteral(": ");
    // A cancelled input keeps the old number; the label is set either way.
    if (const auto answer = Dialogs::input(m_context.window(), m.message(54), prompt, m_ticketNumber))
        m_ticketNumber = *answer;
    m_context.form().Losnummer->setText(prompt + m_ticketNumber);
}

void SheetPage::showTicketNumber()
{
    const MessageTable m = m_context.messages();
    // An empty number shows the "unknown" text instead of the prefix.
    m_context.form().Losnummer->setText(m_ticketNumber.isEmpty()
                                            ? m.message(message::ticketUnknown, QStringLiteral("Scheinnummer?"))
                                            : m.message(12, QStringLiteral("ScheinNr")) + QStringLiteral(": ") + m_ticketNumber);
}

void SheetPage::setSoundFile(const QString &path)
{
    m_sound->setFile(path);
}

int SheetPage::winSoundCount() const
{
    return m_sound->playCount();
}

QList<QLabel *> SheetPage::outputLabels() const
{
    // The ticket label comes first, then the hits and sum labels row by row.
    QList<QLabel *> labels{m_context.form().Losnummer};
    for (int r = 0; r < TipSheet::Rows; ++r)
        labels << m_hitsLabels[r] << m_sumLabels[r];
    return labels;
}
