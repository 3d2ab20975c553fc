#pragma once
// QVMaskResourceWriter: what the renderers' build-time resource generators share. A generator is
// run by the build as `<program> OUTPUT_FOLDER` (tandrel_add_renderer); it draws its masks and its
// AlphaSpace background into that folder and lists them in a resource file, which rcc then
// compiles into the plug-in.
// Masks are grey without alpha: black keeps the icon, white cuts it.
//
// Header only: the generators are small programs of their own that link nothing but Qt Gui.
// Thread: one thread, after the program's QCoreApplication exists. Call order: write() each
// file (writeAlphaSpace() among them), then writeResourceFile() once.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>

class QVMaskResourceWriter {
public:
    // `program` names the generator in its messages; the files go below `folder`.
    QVMaskResourceWriter(const char *program, const QString &folder) : m_program(program), m_folder(folder) {}

    // The writer for `program OUTPUT_FOLDER`; none, after the usage on stderr, for any other
    // arguments.
    static std::optional<QVMaskResourceWriter> fromArguments(const char *program, int argc, char **argv)
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", program);
            return std::nullopt;
        }
        return QVMaskResourceWriter(program, QString::fromLocal8Bit(argv[1]));
    }

    // A side x side mask: a white canvas with `shape` filled black, anti-aliased, as 8-bit grey.
    static QImage maskFor(int side, const QPainterPath &shape)
    {
        QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(shape);
        painter.end();
        return canvas.convertToFormat(QImage::Format_Grayscale8);
    }

    // Writes `image` as PNG at `name`, relative to the folder (missing parents are made), and
    // lists it for the resource file. False, with a message on stderr, when it cannot.
    bool write(const QString &name, const QImage &image)
    {
        const QString path = m_folder.filePath(name);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", m_program, qPrintable(path));
            return false;
        }
        m_files << name;
        return true;
    }

    // "AlphaSpace.png": the 16 x 16 background, all of one colour, of the square canvas that
    // small or non-square sources are centred on.
    bool writeAlphaSpace(const QColor &colour)
    {
        QImage alphaSpace(16, 16, QImage::Format_ARGB32);
        alphaSpace.fill(colour);
        return write(QStringLiteral("AlphaSpace.png"), alphaSpace);
    }

    // Writes "<prefix>.qrc" into the folder: every file written so far, under the resource
    // prefix "/<prefix>". False, with a message on stderr, when it cannot.
    bool writeResourceFile(const QString &prefix) const
    {
        QFile qrc(m_folder.filePath(prefix + QStringLiteral(".qrc")));
        if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "%s: cannot write %s\n", m_program, qPrintable(qrc.fileName()));
            return false;
        }
        QTextStream qrcText(&qrc);
        qrcText << "<RCC>\n  <qresource prefix=\"/" << prefix << "\">\n";
        for (const QString &file : m_files)
            qrcText << "    <file>" << file << "</file>\n";
        qrcText << "  </qresource>\n</RCC>\n";
        qrcText.flush();
        return qrcText.status() == QTextStream::Ok && qrc.flush();
    }

private:
    const char *m_program;
    QDir m_folder;
    QStringList m_files;
};
