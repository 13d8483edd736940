#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

// The program's icon, a lottery ball: an orange ball with a white disc that carries a 6. One
// description gives the scalable SVG and the PNG sizes of the install (the build tool
// make-icons) and the window's own icon when the desktop's icon theme has none.
namespace BallIcon {

// The reverse-DNS id of the application: the name of the desktop file, the metainfo and the
// icon, and QGuiApplication::desktopFileName().
inline QString applicationId() { return QStringLiteral("de.tessmar.Zahlora"); }

QByteArray svg();
QImage render(int size);
// The theme's icon of the application id, else the rendered ball in the usual sizes.
QIcon icon();

} // namespace BallIcon
