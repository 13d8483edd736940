#include "WinSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

WinSound::WinSound(QObject *parent)
    : QObject(parent)
{
}

void WinSound::setFile(const QString &path)
{
    m_path = path;
}

void WinSound::play()
{
    ++m_playCount;
    if (!QFileInfo::exists(m_path))
        return;
    // Created on first use: opening the audio back end costs time at start-up.
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl::fromLocalFile(m_path));
    }
    m_effect->stop();
    m_effect->play();
}
