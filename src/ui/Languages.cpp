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
    return m_context.home() + QStringLiteral("land/") + m_baseFileName;
}

void Languages::select(int index)
{
    if (index < 0 || index >= language::languageCount)
        return;
    const language::Language &chosen = language::languages[index];
    load(baseFilePath(), QLatin1String(chosen.code));
    m_index = index;
    for (const language::Language &l : language::languages)
        m_context.window()->findChild<QAction *>(QLatin1String(l.menuItem))->setChecked(l.index == index);
    installQtTranslation(index);
    emit languageChanged();
}

QLocale Languages::locale(int index)
{
    switch (index) {
    case 0: return QLocale(QLocale::German, QLocale::Germany);
    case 2: return QLocale(QLocale::French, QLocale::France);
    case 3: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 4: return QLocale(QLocale::Indonesian, QLocale::Indonesia);
    case 5: return QLocale(QLocale::Russian, QLocale::Russia);
    default: return QLocale(QLocale::English, QLocale::Australia);
    }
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

void Languages::load(const QString &baseFile, const QString &code)
{
    if (!QFileInfo::exists(baseFile))
        return;
    QWidget *window = m_context.window();
    QString error;
    auto base = language::readLines(baseFile, &error);
    if (!base) {
        Dialogs::error(window, error);
        return;
    }
    std::optional<QStringList> translation;
    const QString translationPath = baseFile + QLatin1Char('.') + code;
    if (QFileInfo::exists(translationPath)) {
        translation = language::readLines(translationPath, &error);
        if (!translation) {
            Dialogs::error(window, error);
            return;
        }
    }
    language::Lookup lookup(std::move(*base), std::move(translation));
    // A language changes only the hints of the output labels, not what they show.
    const QList<QLabel *> outputLabels = m_outputLabels();
    QStringList shown;
    for (QLabel *label : outputLabels)
        shown << label->text();
    LanguageSupport::apply(m_windows(), lookup);
    for (int i = 0; i < outputLabels.size(); ++i)
        outputLabels[i]->setText(shown[i]);

    const QString land = QFileInfo(baseFile).absolutePath() + QLatin1Char('/');
    const QString radioPath = land + QStringLiteral("Radio3.txt.") + code;
    if (QFileInfo::exists(radioPath)) {
        const auto items = language::readLines(radioPath, &error);
        if (!items) {
            Dialogs::error(window, error);
            return;
        }
        setRadioGroup3Items(*items);
    }
    const QString messagesPath = land + QStringLiteral("meldungen.txt.") + code;
    if (QFileInfo::exists(messagesPath)) {
        const auto lines = language::readLines(messagesPath, &error);
        if (!lines) {
            Dialogs::error(window, error);
            return;
        }
        m_context.form().Memo2->setPlainText(lines->join(QLatin1Char('\n')));
        m_context.form().SpeedButton900->setText(m_context.messages().message(14));
    }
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
