// TBusyCursor: shows the busy cursor for as long as it lives.
#pragma once

#include <QGuiApplication>

// Restores the cursor on every way out of the scope that made it.
class TBusyCursor {
  public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
