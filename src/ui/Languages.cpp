#include "Languages.h"

#include "Dialogs.h"
#include "LanguageSupport.h"
#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "i18n/LanguageFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zahlora;

Languages::Languages(MainContext &context, std::function<QList<QWidget *>()> windows,
                     std::function<QList<QLabel *>()> outputLabels, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_windows(std::move(windows))
    , m_outputLabels(std::move(outputLabels))
    , m_baseFileName(QStringLiteral("Zahlora.txt"))
{
    for (const language::Language &l : language::languages)
        context.window()->findChild<QAction *>(QLatin1String(l.menuItem))->setCheckable(true);
}

QString Languages::baseFilePath() const
{
    return m_context.dataFile(QStringLiteral("land/") + m_baseFileName);
}

void Languages::select(int index)
{
    if (index < 0 || index >= language::languageCount)
        return;
    const language::Language &chosen = language::languages[index];
    // A language that cannot be read keeps the previous one, its check mark and `Sprache`.
    if (!load(baseFilePath(), QLatin1String(chosen.code)))
        return;
    m_index = index;
    for (const language::Language &l : language::languages)
        m_context.window()->findChild<QAction *>(QLatin1String(l.menuItem))->setChecked(l.index == index);
    installQtTranslation(index);
    emit languageChanged();
}

QLocale Languages::locale(int index)
{
    return language::locale(index);
}

void Languages::installQtTranslation(int index)
{
    const QLocale chosen = locale(index);
    QLocale::setDefault(chosen);
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator);
        delete m_qtTranslator;
        m_qtTranslator = nullptr;
    }
    // Qt's own dialogs and the calendar: Qt's translation of the language where the system has
    // one (English needs none).
    auto *translator = new QTranslator(this);
    if (translator->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        m_qtTranslator = translator;
    } else {
        delete translator;
    }
}

bool Languages::load(const QString &baseFile, const QString &code)
{
    if (!QFileInfo::exists(baseFile))
        return true;
    QWidget *window = m_context.window();
    // Every file of the language is read before anything changes: a file that cannot be read
    // leaves the window in the language it had.
    QString error;
    auto readIfPresent = [&error](const QString &path, std::optional<QStringList> &lines) {
        if (!QFileInfo::exists(path))
            return true;
        lines = language::readLines(path, &error);
        return lines.has_value();
    };
    const QString land = QFileInfo(baseFile).absolutePath() + QLatin1Char('/');
    std::optional<QStringList> base;
    std::optional<QStringList> translation;
    std::optional<QStringList> radioItems;
    std::optional<QStringList> messageLines;
    if (!readIfPresent(baseFile, base) || !readIfPresent(baseFile + QLatin1Char('.') + code, translation)
        || !readIfPresent(land + QStringLiteral("Radio3.txt.") + code, radioItems)
        || !readIfPresent(land + QStringLiteral("meldungen.txt.") + code, messageLines)) {
        Dialogs::error(window, error);
        return false;
    }
    if (!base)
        return true;   // gone since it was looked for: nothing to apply
    language::Lookup lookup(std::move(*base), std::move(translation));
    // A language changes only the hints of the output labels, not what they show.
    const QList<QLabel *> outputLabels = m_outputLabels();
    QStringList shown;
    for (QLabel *label : outputLabels)
        shown << label->text();
    LanguageSupport::apply(m_windows(), lookup);
    for (int i = 0; i < outputLabels.size(); ++i)
        outputLabels[i]->setText(shown[i]);

    if (radioItems)
        setRadioGroup3Items(*radioItems);
    if (messageLines) {
        // The table keeps the lines as read (non-breaking spaces included); the memo shows them.
        m_context.form().Memo2->setPlainText(messageLines->join(QLatin1Char('\n')));
        m_context.setMessages(MessageTable(*messageLines));
        m_context.form().SpeedButton900->setText(m_context.messages().message(14));
    }
    emit applied();
    return true;
}

void Languages::setRadioGroup3Items(const QStringList &items)
{
    QGroupBox *group = m_context.form().RadioGroup3;
    qDeleteAll(group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly));
    if (!group->layout())
        new QVBoxLayout(group);
    for (const QString &item : items)
        group->layout()->addWidget(new QRadioButton(item, group));
}
