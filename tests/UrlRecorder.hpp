// UrlRecorder: stands in for the browser in window tests, recording the
// addresses the window asks the desktop to open.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Register with QDesktopServices::setUrlHandler(scheme, &recorder, "Open").
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> Opened;
  public slots:
    void Open(const QUrl& url) { Opened << url; }
};
