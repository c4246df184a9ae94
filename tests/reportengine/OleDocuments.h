#pragma once
// Files to embed in OLE cells: a picture of 40 x 20 red pixels, a PDF whose first page (60 x
// 30 points) is blue and second green, and a plain text.

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

struct OleDocuments
{
    QTemporaryDir dir;
    QString png = dir.filePath(QStringLiteral("红色.png"));
    QString pdf = dir.filePath(QStringLiteral("蓝页.pdf"));
    QString text = dir.filePath(QStringLiteral("说明.txt"));

    OleDocuments()
    {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(png, "PNG");
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QSizeF(60, 30), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            QPainter painter(&writer);
            painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::blue);
            writer.newPage();
            painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::green);
        }
        QFile note(text);
        if (note.open(QIODevice::WriteOnly))
            note.write("月末对账说明");
    }
};
