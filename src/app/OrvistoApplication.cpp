/*
 * Routes every event through notify, which catches whatever a handler throws and hands the
 * demangled class name and the message to report. report always prints the text to stderr. It
 * shows a message box only once a dialog service is set and no report is already open. The event
 * loop then keeps running.
 */
#include "app/OrvistoApplication.h"

#include "app/workspace/HintStyle.h"

#include "app/dialogs/DialogService.h"

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ov::app {

OrvistoApplication::OrvistoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ApplyHintSettings();
}

QString OrvistoApplication::errorReportText(const QString &className, const QString &message)
{
    // "Fehlertyp: %s %sMeldung: %s" with the class name, a line break and the message.
    return QStringLiteral("Fehlertyp: %1 %2Meldung: %3").arg(className, QStringLiteral("\n"), message);
}

QString OrvistoApplication::exceptionClassName(const std::exception &e)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so std::free releases it; the mangled name is used
    // when status is nonzero or the buffer is null.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                 std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
}

bool OrvistoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(exceptionClassName(e), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("unbekannt"), QString());
    }
    // Reached only after an exception, so the event counts as not handled.
    return false;
}

void OrvistoApplication::report(const QString &className, const QString &message)
{
    const QString text = errorReportText(className, message);
    std::fprintf(stderr, "orvisto32: %s\n", qPrintable(text));
    if (!m_dialogs || m_reporting)
        return; // an error while the report is open goes to the terminal only
    // Set before the box opens, since the box's own event loop dispatches events that can reach
    // report again.
    m_reporting = true;
    try {
        m_dialogs->messageBox(activeWindow(), QStringLiteral("Orvisto 5.0"), text, MsgIcon::Error, MsgButtons::Ok);
    } catch (...) {
    }
    m_reporting = false;
}

} // namespace ov::app
