// A clipboard owner for the end-to-end tests of pasting, on the platform Qt
// is given (X11 or Wayland): takes the clipboard with one offer, prints
// "owning" once it has made the offer, and keeps it until it is killed.
//   clipboard_owner text TEXT          offers TEXT as plain text
//   clipboard_owner die-on-paste TEXT  offers TEXT, and exits the moment a
//                                      client asks for it, without an answer
//   clipboard_owner no-text            offers an image only
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <unistd.h>

namespace {

// Says once on standard output that the clipboard is held.
void SayOwning() {
    static bool said = false;
    if (said) return;
    said = true;
    std::puts("owning");
    std::fflush(stdout);
}

class TOffer : public QMimeData {
  public:
    TOffer(QStringList Formats, QByteArray Data, bool DieOnPaste)
        : Offered(std::move(Formats)), Bytes(std::move(Data)), Die(DieOnPaste) {}
    QStringList formats() const override { return Offered; }
    bool hasFormat(const QString& Type) const override { return Offered.contains(Type); }

  protected:
    QVariant retrieveData(const QString& Type, QMetaType) const override {
        if (!Offered.contains(Type)) return {};
        if (Die) {
            // Asked maybe while the offer is still being made (a Wayland
            // client may read it at once).
            SayOwning();
            std::fputs("asked for the data: exiting\n", stderr);
            _exit(0);
        }
        return Bytes;
    }

  private:
    QStringList Offered;
    QByteArray Bytes;
    bool Die;
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QByteArray text = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    TOffer* offer = nullptr;
    if (mode == u"text" || mode == u"die-on-paste")
        offer = new TOffer({QStringLiteral("text/plain;charset=utf-8"),
                            QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")},
                           text, mode == u"die-on-paste");
    else if (mode == u"no-text")
        offer =
            new TOffer({QStringLiteral("image/png")}, QByteArray("\x89PNG\r\n\x1a\n", 8), false);
    if (offer == nullptr) {
        std::fputs("usage: clipboard_owner text TEXT | die-on-paste TEXT | no-text\n", stderr);
        return 2;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offer);
    SayOwning();
    return QGuiApplication::exec();
}
