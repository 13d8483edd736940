#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MainContext;
class QLabel;
class QTranslator;
class QWidget;

// The languages of the program: the six items of the language menu, the language files in the
// folder "land" applied to every window, the captions of `RadioGroup3` and the message table in
// `Memo2`. Labels that show the program's own output keep their texts across a change.
class Languages : public QObject
{
    Q_OBJECT

public:
    Languages(MainContext &context, std::function<QList<QWidget *>()> windows,
              std::function<QList<QLabel *>()> outputLabels, QObject *parent = nullptr);

    // Sprache: 0 German, 1 English, 2 French, 3 Spanish, 4 Indonesian, 5 Russian.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Applies language `index` and checks its menu item; any other index changes nothing.
    void select(int index);

    // Applies the base file (`Zahlora.txt`) with the translation of `code` beside it, then the
    // `Radio3.txt.<code>` and `meldungen.txt.<code>` files found beside it. All of them are read
    // first; when one cannot be read, the error box says why, nothing changes and false comes
    // back. A missing base file applies nothing and is no error.
    bool load(const QString &baseFile, const QString &code);

    QString baseFilePath() const;

    // The locale of a language: dates, numbers and Qt's own dialogs follow it.
    static QLocale locale(int index);

signals:
    // A language was applied to the windows.
    void applied();
    // A language was chosen: texts the program makes itself are shown again in it.
    void languageChanged();

private:
    void installQtTranslation(int index);

    void setRadioGroup3Items(const QStringList &items);

    MainContext &m_context;
    std::function<QList<QWidget *>()> m_windows;
    std::function<QList<QLabel *>()> m_outputLabels;
    QString m_baseFileName;   // Bezeichnungs_Datei
    int m_index = 1;          // Sprache
    QTranslator *m_qtTranslator = nullptr;
};
