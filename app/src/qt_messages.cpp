#include "zerval/app/qt_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zerval::app {
namespace {

QtMessageHandler previous_handler = nullptr;

// Messages may arrive from any thread.
std::mutex last_warning_mutex;
QString last_warning;

QString Setting(const char* name) {
    return qEnvironmentVariableIsSet(name)
               ? QStringLiteral("%1=%2").arg(QLatin1String(name), qEnvironmentVariable(name))
               : QStringLiteral("%1 не задана").arg(QLatin1String(name));
}

QString FatalMessageText(const QString& fatal, const QString& cause) {
    QString text = QStringLiteral("zerval: программа не может работать и завершается.\n");
    if (!cause.isEmpty()) {
        text += QStringLiteral("Причина: %1\n").arg(cause);
    }
    text += QStringLiteral("Сообщение Qt: %1\n").arg(fatal.trimmed());
    text += QStringLiteral("Настройки дисплея: %1, %2, %3.\n")
                .arg(Setting("DISPLAY"), Setting("WAYLAND_DISPLAY"), Setting("QT_QPA_PLATFORM"));
    return text;
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            const std::lock_guard lock(last_warning_mutex);
            last_warning = message;
        }
        if (previous_handler != nullptr) {
            previous_handler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n",
                         qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        }
        return;
    }
    QString cause;
    {
        const std::lock_guard lock(last_warning_mutex);
        cause = last_warning;
    }
    std::fputs(FatalMessageText(message, cause).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Qt is in the middle of making or running its objects; their destructors
    // must not run on the way out.
    std::_Exit(1);
}

}  // namespace

void InstallFatalMessageHandler() {
    previous_handler = qInstallMessageHandler(Handle);
}

}  // namespace zerval::app
