#include "DrawUpdatePage.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "LoEingab.h"
#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "DrawUpdateRun.h"
#include "HttpClient.h"

#include "handover/SiteAddress.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/HistoryCheck.h"
#include "i18n/MessageIndex.h"
#include "i18n/ShownText.h"

#include <QBoxLayout>
#include <QLocale>
#include <QUrl>
#include <QPlainTextEdit>

using namespace zahlora;

DrawUpdatePage::DrawUpdatePage(MainContext &context, DrawNavigator &draws, LoEingab &entryDialog, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_draws(draws)
    , m_entryDialog(entryDialog)
    , m_client(std::make_unique<net::HttpClient>())
{
    Ui::TForm1 &form = m_context.form();
    // The stop button is only there while an update runs.
    form.SpeedButton8->setVisible(false);

    // The check of the history, below the page's controls.
    m_checkMemo = new QPlainTextEdit(form.TabSheet4);
    m_checkMemo->setObjectName(QStringLiteral("HistoryCheckMemo"));
    m_checkMemo->setReadOnly(true);
    m_checkMemo->setMaximumHeight(m_checkMemo->fontMetrics().lineSpacing() * 8);
    if (auto *layout = qobject_cast<QBoxLayout *>(form.TabSheet4->layout()))
        layout->insertWidget(qMax(0, layout->count() - 1), m_checkMemo);
}

DrawUpdatePage::~DrawUpdatePage() = default;

// ---------------------------------------------------------------------------------------------
// The update

void DrawUpdatePage::updateOnDemand()
{
    startUpdate(DrawUpdate::Origin::OnDemand);
}

void DrawUpdatePage::updateAtStartUp()
{
    startUpdate(DrawUpdate::Origin::StartUp);
}

void DrawUpdatePage::stopUpdate()
{
    m_context.form().SpeedButton8->setVisible(false);
    if (m_run)
        m_run->stop();
}

bool DrawUpdatePage::isUpdating() const
{
    return m_run && m_run->isRunning();
}

void DrawUpdatePage::startUpdate(DrawUpdate::Origin origin)
{
    if (m_run)
        return;   // one update at a time
    Ui::TForm1 &form = m_context.form();
    QString site = form.URLEdit->text().trimmed();
    if (site.isEmpty())
        site = zahlora::site::defaultAddress();
    const net::ProxySetting proxy{form.ProxyHostEdit->text().trimmed(), form.ProxyPortEdit->text().trimmed()};

    auto update = std::make_unique<DrawUpdate>(m_context.drawFilePath(), m_context.today(),
                                               form.DateTimePicker1->date(), origin, m_context.messages(),
                                               QLocale());
    m_client->setMessages(m_context.messages());
    m_client->setDeadline(form.DeadlineSpin->value() * 1000);
    m_run = std::make_unique<net::DrawUpdateRun>(std::move(update), m_client.get(), site, proxy);
    connect(m_run.get(), &net::DrawUpdateRun::requesting, this, [this](const QDate &date) {
        m_context.setStatusText(0, DrawUpdate::loadingText(m_context.messages()));
        m_context.form().DateTimePicker1->setDate(date);
        emit requesting(date);
    });
    connect(m_run.get(), &net::DrawUpdateRun::stepped, this, &DrawUpdatePage::showStep);
    connect(m_run.get(), &net::DrawUpdateRun::finished, this,
            [this, origin](const UpdateEnd &end) { endUpdate(end, origin); });
    m_pendingMessage.clear();
    m_failure.reset();
    m_tally = {};
    m_site = site;
    setUpdateControls(true);
    m_run->start();
}

void DrawUpdatePage::showStep(const UpdateStep &step)
{
    // Status and message may carry what the site sent (its reason text, a line that is no
    // draw): shown escaped, never raw.
    if (!step.statusText.isEmpty())
        m_context.setStatusText(0, shown::line(step.statusText));
    if (!step.noticeText.isEmpty())
        m_context.setStatusText(1, step.noticeText);
    if (!step.drawText.isEmpty())
        m_context.form().Label29->setText(step.drawText);
    // A box is shown once the update has ended, so that no modal loop runs inside a request. A
    // line that is no draw and shows nothing of itself still says why it ended the update.
    if (!step.message.isEmpty())
        m_pendingMessage = shown::line(step.message);
    else if (step.kind == UpdateStep::Kind::Malformed)
        m_pendingMessage = shown::line(step.reason);
    if (step.ends)
        m_failure = step;
    m_tally.add(step);
    // A site that cannot be reached is named, with why and that nothing was lost.
    if (step.kind == UpdateStep::Kind::NoAnswer && !m_pendingMessage.isEmpty())
        m_pendingMessage = shown::line(unreachableText(step));
}

QString DrawUpdatePage::unreachableText(const UpdateStep &step) const
{
    QString why = step.statusText;
    // The client's words name the host first; the sentence names the whole address.
    const QString host = QUrl(m_site).host();
    if (!host.isEmpty() && why.startsWith(host + QStringLiteral(": ")))
        why = why.mid(host.size() + 2);
    return m_context.messages()
        .message(message::updateUnreachable,
                 QStringLiteral("Die Seite %1 ist nicht erreichbar: %2. Die gespeicherten Ziehungen bleiben, wie sie waren."))
        .arg(m_site, why);
}

QString DrawUpdatePage::endText(const UpdateEnd &end) const
{
    const MessageTable m = m_context.messages();
    const QLocale locale;
    const QString newest = end.newestDate.isValid() ? locale.toString(end.newestDate, QLocale::LongFormat) : QString();
    if (m_failure && m_failure->kind == UpdateStep::Kind::NoAnswer)
        return unreachableText(*m_failure);
    if (end.failed) {
        const QString what = m_failure ? (m_failure->message.isEmpty() ? m_failure->statusText : m_failure->message)
                                       : end.error;
        return m.message(message::updateEnded,
                         QStringLiteral("Die Aktualisierung brach ab: %1. Neue Ziehungen bis dahin: %2."))
            .arg(shown::line(what), QString::number(end.stored));
    }
    if (end.stopped)
        return m.message(message::updateStopped, QStringLiteral("Aktualisierung angehalten. Neue Ziehungen: %1."))
            .arg(end.stored);
    // A site that answered "noch nicht da" for every date of many days has stopped short.
    if (updateoutcome::siteHasNoNewerDraws(m_tally, end, m_context.today()))
        return updateoutcome::noDrawsAfterText(end.newestDate, m, locale);
    if (end.stored > 0)
        return m.message(message::updateNewDraws, QStringLiteral("Neue Ziehungen: %1, die neueste vom %2."))
            .arg(QString::number(end.stored), newest);
    return m.message(message::updateUpToDate, QStringLiteral("Die Ziehungen sind auf dem neuesten Stand (die neueste vom %1)."))
        .arg(newest);
}

void DrawUpdatePage::endUpdate(const UpdateEnd &end, DrawUpdate::Origin origin)
{
    // The run is deleted once its signal has returned.
    if (m_run)
        m_run.release()->deleteLater();
    Ui::TForm1 &form = m_context.form();
    setUpdateControls(false);
    form.Label35->setText(form.Label29->text());

    QWidget *window = m_context.window();
    if (!m_pendingMessage.isEmpty())
        Dialogs::error(window, std::exchange(m_pendingMessage, QString()));
    if (origin == DrawUpdate::Origin::Rebuild && end.keptPreviousFile) {
        // Nothing received, or what failed: either way the old file stays as it was.
        const QString text = end.error.isEmpty() ? DrawUpdate::keptFileText(m_context.messages()) : end.error;
        m_resultText = text;
        m_context.setStatusText(0, text);
        Dialogs::information(window,
                             m_context.messages().message(message::rebuildResultCaption, QStringLiteral("Neuaufbau der Ziehungen")),
                             text);
    } else {
        // The update ends with a result a person understands, not with the last date asked for.
        m_resultText = endText(end);
        m_context.setStatusText(0, m_resultText);
        // A rebuild that changed the draw file can be taken back: the file as it was stays
        // beside it.
        if (origin == DrawUpdate::Origin::Rebuild && end.backupWritten
            && Dialogs::informationWithAction(
                window, m_context.messages().message(message::rebuildResultCaption, QStringLiteral("Neuaufbau der Ziehungen")),
                m_resultText, m_context.messages().message(message::rebuildUndo, QStringLiteral("R\u00fcckg\u00e4ngig"))))
            undoRebuild();
    }

    // The newest draw becomes current and the sheet is evaluated against it.
    if (end.newestDate.isValid())
        form.DateTimePicker1->setDate(end.newestDate);
    showChangedHistory();
    emit updateFinished(end);
}

void DrawUpdatePage::setUpdateControls(bool running)
{
    Ui::TForm1 &form = m_context.form();
    for (QWidget *w : {static_cast<QWidget *>(form.BitBtn1), static_cast<QWidget *>(form.SpeedButton10),
                       static_cast<QWidget *>(form.BitBtn2), static_cast<QWidget *>(form.BitBtn6),
                       static_cast<QWidget *>(form.BitBtn8)})
        w->setEnabled(!running);
    form.Aktualisieren1->setEnabled(!running);
    form.SpeedButton8->setVisible(running);
}

// ---------------------------------------------------------------------------------------------
// Entry, deletion, rebuild

void DrawUpdatePage::enterDraw()
{
    if (m_run)
        return;
    QWidget *window = m_context.window();
    QVector<DrawRecord> records;
    if (DrawFile(m_context.drawFilePath()).exists()) {
        const auto read = m_context.readHistory();
        if (!read)
            return;
        records = *read;
    }
    // An empty draw file opens the dialog with the chosen date and no numbers.
    const drawentry::Prefill prefill = drawentry::prefill(records, m_context.form().DateTimePicker1->date());
    const MessageTable messages = m_context.messages();
    // An entry that is no draw is refused in the dialog, which stays open with what was typed.
    auto check = [messages](const drawentry::Entry &entry) {
        QString error;
        return drawentry::makeRecord(entry, &error, messages) ? QString() : error;
    };
    QString storedText;
    if (const auto entry = m_entryDialog.ask(prefill, check)) {
        QString error;
        if (const auto record = drawentry::makeRecord(*entry, &error, messages)) {
            // A draw stored for the date is replaced only when the player says so, as a
            // deletion asks first; the question names both draws.
            const QString dateText = drawdate::localDate(entry->date, QLocale(), true);
            QStringList held;
            for (const DrawRecord &r : records)
                if (r.date == record->date)
                    held << navigation::mainNumbersText(r);
            const QString typed = navigation::mainNumbersText(*record);
            const bool replace
                = held.isEmpty()
                  || Dialogs::question(window, messages.message(message::entryReplaceCaption, QStringLiteral("Ziehung ersetzen?")),
                                       messages
                                           .message(message::entryReplaceQuestion,
                                                    QStringLiteral("Am %1 ist die Ziehung %2 gespeichert. Soll sie durch %3 "
                                                                   "ersetzt werden?"))
                                           .arg(dateText, held.join(QStringLiteral("; ")), typed),
                                       Dialogs::Answer::No)
                         == Dialogs::Answer::Yes;
            drawentry::Placement placement = drawentry::Placement::Appended;
            if (!replace)
                storedText = drawentry::notStoredText(messages);
            else if (!drawentry::enter(m_context.drawFilePath(), *record, &placement, &error, m_context.messages()))
                Dialogs::error(window, error);
            else
                storedText = messages.message(message::entryStoredStatus, QStringLiteral("Gespeichert: die Ziehung vom %1 (%2)."))
                                 .arg(dateText, typed);
        } else {
            Dialogs::error(window, error + QLatin1Char(' ') + drawentry::notStoredText(messages));
        }
    }
    if (prefill.returnDate.isValid())
        m_context.form().DateTimePicker1->setDate(prefill.returnDate);
    showChangedHistory();
    if (!storedText.isEmpty())
        m_context.setStatusText(0, storedText);
}

void DrawUpdatePage::deleteChosenDate()
{
    if (m_run)
        return;
    const QDate date = m_context.form().DateTimePicker1->date();
    const auto records = m_context.readHistory();
    if (!records)
        return;
    const MessageTable m = m_context.messages();
    const QString dateText = drawdate::localDate(date, QLocale(), true);
    QStringList numbers;
    for (const DrawRecord &r : *records)
        if (drawdate::toDate(r.date) == date)
            numbers << navigation::mainNumbersText(r);
    if (numbers.isEmpty()) {
        m_context.setStatusText(0, m.message(message::deleteNoDraw, QStringLiteral("Am %1 ist keine Ziehung gespeichert."))
                                       .arg(dateText));
        return;
    }
    // A deletion cannot be taken back: it asks first, naming what goes, with No as the default.
    const QString what = numbers.join(QStringLiteral("; "));
    if (Dialogs::question(m_context.window(), m.message(message::deleteDrawCaption, QStringLiteral("Ziehung löschen?")),
                          m.message(message::deleteDrawQuestion,
                                    QStringLiteral("Die Ziehung vom %1 (%2) aus der Datei der Ziehungen löschen?"))
                              .arg(dateText, what),
                          Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return;
    int removed = 0;
    QString error;
    if (!drawentry::deleteDate(m_context.drawFilePath(), date, &removed, &error, m_context.messages())) {
        Dialogs::error(m_context.window(), error);
    }
    showChangedHistory();
    if (removed > 0)
        m_context.setStatusText(0, m.message(message::deletedStatus, QStringLiteral("Gelöscht: die Ziehung vom %1 (%2)."))
                                       .arg(dateText, what));
}

void DrawUpdatePage::rebuildFromChosenDate()
{
    if (m_run)
        return;
    const QDate from = m_context.form().DateTimePicker1->date();
    // The question says how many stored draws are fetched anew; the ones before stay.
    int fetchedAnew = 0;
    if (DrawFile(m_context.drawFilePath()).exists()) {
        const auto records = m_context.readHistory();
        if (!records)
            return;
        fetchedAnew = DrawUpdate::drawsFetchedAnew(*records, from);
    }
    if (Dialogs::question(m_context.window(), drawentry::rebuildCaption(m_context.messages()),
                          drawentry::rebuildKeepingQuestion(from, fetchedAnew, m_context.messages(), QLocale()),
                          Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return;
    startUpdate(DrawUpdate::Origin::Rebuild);
}

void DrawUpdatePage::undoRebuild()
{
    QString error;
    if (!DrawUpdate::restoreBackup(m_context.drawFilePath(), &error, m_context.messages())) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    m_resultText = m_context.messages().message(
        message::rebuildUndone, QStringLiteral("Der Neuaufbau wurde zur\u00fcckgenommen: die Datei der Ziehungen ist wieder, wie sie vorher war."));
    m_context.setStatusText(0, m_resultText);
}

// ---------------------------------------------------------------------------------------------
// After a change

void DrawUpdatePage::showChangedHistory()
{
    m_draws.showDrawOfChosenDate();
    followFileRange();
    showCheck();
}

void DrawUpdatePage::followFileRange()
{
    // The pickers reach back to the first stored draw, whatever their designed start.
    DrawFile file(m_context.drawFilePath(), m_context.messages());
    if (!file.exists() || file.recordCount() <= 0)
        return;
    const auto first = file.readAt(0);
    if (!first)
        return;
    const QDate date = drawdate::toDate(first->date);
    if (!date.isValid())
        return;
    Ui::TForm1 &form = m_context.form();
    for (QDateEdit *picker : {form.DateTimePicker1, form.DateTimePicker2})
        if (date < picker->minimumDate())
            picker->setMinimumDate(date);
}

QStringList DrawUpdatePage::checkSummary() const
{
    return m_checkMemo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DrawUpdatePage::showCheck()
{
    // The bytes as the checked reader gives them; a file it refuses shows why.
    DrawFile file(m_context.drawFilePath(), m_context.messages());
    const auto contents = file.read();
    m_checkMemo->setPlainText(contents ? historycheck::summary(historycheck::check(contents->bytes), m_context.messages(),
                                                               QLocale())
                                                 .join(QLatin1Char('\n'))
                                       : file.errorString());
}
