// The window's message boxes and the formatting of their texts.
#include "Messages.hpp"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>

#include <cmath>

QString FormatGrouped(double Value) {
    QLocale locale;
    // The C locale omits separators by default; its own separator is a comma.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const double rounded = std::round(Value);
    if (std::isfinite(rounded) && std::fabs(rounded) < 9.0e18)
        return locale.toString(static_cast<qlonglong>(rounded));
    return locale.toString(Value, 'f', 0);
}

QString FormatText(const QString& Format, std::initializer_list<QVariant> Args) {
    static const QStringList directives{QStringLiteral("%.0n"), QStringLiteral("%.1f"),
                                        QStringLiteral("%d"), QStringLiteral("%s")};
    QString result;
    auto arg = Args.begin();
    qsizetype i = 0;
    while (i < Format.size()) {
        QString matched;
        if (Format[i] == u'%' && arg != Args.end()) {
            for (const QString& directive : directives)
                if (Format.mid(i, directive.size()) == directive) matched = directive;
        }
        if (matched.isEmpty()) {
            result += Format[i++];
            continue;
        }
        if (matched == u"%.0n")
            result += FormatGrouped(arg->toDouble());
        else if (matched == u"%.1f")
            result += QLocale().toString(arg->toDouble(), 'f', 1);
        else if (matched == u"%d")
            result += QString::number(arg->toLongLong());
        else
            result += arg->toString();
        ++arg;
        i += matched.size();
    }
    return result;
}

void ShowMessage(QWidget* Owner, const QString& Text) {
    QString shown = Text;
    shown.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quenvara"), shown, QMessageBox::Ok, Owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowEngineMessage(const std::string& Text) {
    ShowMessage(QApplication::activeWindow(), QString::fromStdString(Text));
}
