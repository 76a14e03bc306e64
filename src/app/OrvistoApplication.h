#pragma once

#include <QApplication>

#include <exception>

namespace ov::app {

class IDialogService;

// The application object: no exception crosses the event loop. Whatever a handler throws
// is shown as "Fehlertyp: <class> \nMeldung: <message>" and the program goes on.
class OrvistoApplication : public QApplication
{
    Q_OBJECT
public:
    OrvistoApplication(int &argc, char **argv);

    void setDialogService(IDialogService *dialogs) { m_dialogs = dialogs; }
    bool notify(QObject *receiver, QEvent *event) override;

    // The report's text for an exception class name and message.
    static QString errorReportText(const QString &className, const QString &message);
    static QString exceptionClassName(const std::exception &e);

private:
    void report(const QString &className, const QString &message);

    IDialogService *m_dialogs = nullptr;
    bool m_reporting = false;
};

} // namespace ov::app
