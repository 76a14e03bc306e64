#include "platform/DesktopMail.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ov::platform {

namespace {

QString tool(const char *name, QString *error)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty() && error)
        *error = QStringLiteral("%1 is not installed (Debian package xdg-utils)").arg(QLatin1String(name));
    return path;
}

// The query value with everything but unreserved characters encoded ("&", "=", "+", "#",
// line breaks and spaces included).
QString encodedField(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "@"));
}

} // namespace

QStringList desktopMailArguments(const DesktopMailRequest &request)
{
    QStringList a{QStringLiteral("--utf8")};
    if (!request.subject.isEmpty())
        a << QStringLiteral("--subject") << request.subject;
    if (!request.body.isEmpty())
        a << QStringLiteral("--body") << request.body;
    for (const QString &file : request.attachments)
        a << QStringLiteral("--attach") << file;
    // An address never reads as an option.
    if (!request.to.isEmpty() && !request.to.startsWith(QLatin1Char('-')))
        a << request.to;
    return a;
}

void startDesktopMail(const DesktopMailRequest &request, QObject *context,
                      std::function<void(int exitCode, const QString &error)> done)
{
    QString error;
    const QString program = tool("xdg-email", &error);
    if (program.isEmpty()) {
        done(-1, error);
        return;
    }
    auto *process = new QProcess(context);
    process->setProgram(program);
    process->setArguments(desktopMailArguments(request));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, context, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        done(status == QProcess::NormalExit ? code : -1,
             status == QProcess::NormalExit ? QString() : QStringLiteral("xdg-email stopped"));
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, done](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done(-1, process->errorString());
    });
    process->start();
}

int runDesktopMail(const DesktopMailRequest &request, QString *error)
{
    const QString program = tool("xdg-email", error);
    if (program.isEmpty())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, desktopMailArguments(request));
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = process.errorString();
        return -1;
    }
    if (!process.waitForFinished(60000)) {
        if (error)
            *error = QStringLiteral("xdg-email did not end within a minute");
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString mailtoUrl(const QString &to, const QString &subject, const QString &body)
{
    QString url = QStringLiteral("mailto:") + encodedField(to);
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + encodedField(subject);
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + encodedField(body);
    if (!fields.isEmpty())
        url += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return url;
}

bool openMailtoUrl(const QString &url, QString *error)
{
    if (!url.startsWith(QLatin1String("mailto:"))) {
        if (error)
            *error = QStringLiteral("not a mail link");
        return false;
    }
    QString missing;
    const QString opener = tool("xdg-open", &missing);
    if (opener.isEmpty()) {
        if (error)
            *error = missing;
        return false;
    }
    if (!QProcess::startDetached(opener, {url})) {
        if (error)
            *error = QStringLiteral("xdg-open could not start");
        return false;
    }
    return true;
}

} // namespace ov::platform
