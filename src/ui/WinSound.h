#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

// The sound of a winning row. Playing never blocks the window; a machine without an audio
// device, or a missing file, simply plays nothing.
class WinSound : public QObject
{
    Q_OBJECT
public:
    explicit WinSound(QObject *parent = nullptr);

    void setFile(const QString &path);
    // Starts the sound; a start while it still plays starts it again.
    void play();
    int playCount() const { return m_playCount; }

private:
    QSoundEffect *m_effect = nullptr;
    QString m_path;
    int m_playCount = 0;
};
