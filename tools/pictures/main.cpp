// Redraws the pictures in ui/pictures: the two schematics as 1-bit bitmaps
// and the application icon in all its sizes. Usage: draw-pictures <folder>.
#include "files.h"
#include "icon.h"
#include "schematics.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <pictures folder>\n", argv[0]);
        return 2;
    }
    // Fonts need a GUI application but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        if (!folder.exists() || !folder.mkpath(QStringLiteral("icons"))) {
            throw std::runtime_error("no folder " + std::string(argv[1]));
        }
        auto path = [&](const QString& name) { return folder.filePath(name).toStdString(); };

        WriteMonoBmp(DrawBridgeSchematic(), path(QStringLiteral("bridge.bmp")));
        WriteMonoBmp(DrawHalfWaveSchematic(), path(QStringLiteral("halfwave.bmp")));

        const QImage icon = DrawIcon(32);
        WriteIcon16Colours(icon, path(QStringLiteral("zerval.ico")));
        if (!icon.save(folder.filePath(QStringLiteral("zerval.png")))) {
            throw std::runtime_error("cannot write zerval.png");
        }
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString dir = QStringLiteral("icons/%1").arg(size);
            if (!folder.mkpath(dir) ||
                !DrawIcon(size).save(folder.filePath(dir + QStringLiteral("/zerval.png")))) {
                throw std::runtime_error("cannot write the " + std::to_string(size) + " px icon");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
