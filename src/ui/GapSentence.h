#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QLabel;
class QWidget;

// A sentence with spin boxes in its gaps: "Quersummen von [50] bis [250] im Tipp zulassen". The
// caption of a check box or label keeps the whole sentence with runs of blanks where the spin
// boxes go; every language places its gaps where its grammar wants them. The caption itself is
// left as it is (the language files and the settings read it); this lays out its fragments as
// labels around the spin boxes in the caption's row: [check box][fragment][spin][fragment]...
//
// A check box then shows only its indicator, and a click on a fragment toggles it; a label is
// hidden behind its fragments. The host, its spin boxes and nothing else of the sentence sit in
// one horizontal layout of the host's parent.
class GapSentence : public QObject
{
    Q_OBJECT

public:
    // Runs of this many blanks or more are gaps.
    static constexpr int minimumGap = 3;

    // The parts of a caption between its gaps, trimmed; a sentence with n gaps has n + 1 parts,
    // empty ones included (a caption that starts with a gap has an empty first part).
    static QStringList fragments(const QString &caption);

    // Lays out `host` with `spins` in the gaps of its caption; the object belongs to the host.
    GapSentence(QWidget *host, QList<QWidget *> spins);

    // The sentence of a host, if it has one.
    static GapSentence *of(const QWidget *host);
    // Splits every sentence under `root` again whose caption changed (after a language change).
    static void refreshAll(const QWidget *root);

    // Splits the caption again when it changed since the last time.
    void refresh();

    QWidget *host() const { return m_host; }
    const QList<QWidget *> &spins() const { return m_spins; }
    // The fragment labels in their order in the row; empty fragments have none.
    const QList<QLabel *> &fragmentLabels() const { return m_labels; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString caption() const;
    void layOut();

    QWidget *m_host;
    QList<QWidget *> m_spins;
    QBoxLayout *m_row = nullptr;
    QList<QLabel *> m_labels;
    QString m_splitCaption;
    bool m_split = false;
};
