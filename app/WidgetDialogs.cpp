/*
 * Answers the core's dialog interface with modal widget dialogs that have no parent window.
 */
#include "WidgetDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

QString WidgetDialogs::chooseFile()
{
    // Opens in the working directory; cancelling returns an empty string.
    return QFileDialog::getOpenFileName(
        nullptr, QCoreApplication::translate("ImServerApi", "open image file"), QStringLiteral("./"),
        QCoreApplication::translate("ImServerApi", "Image files(*.bmp *.jpg )"));
}

void WidgetDialogs::warn()
{
    QMessageBox::warning(nullptr, QStringLiteral("警告"), QStringLiteral("打开图片失败!"), QMessageBox::Ok);
}
