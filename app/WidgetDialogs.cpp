#include "WidgetDialogs.h"

#include "BackgroundUpload.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace WidgetDialogs
{

void install()
{
    BackgroundUpload::Ui ui;
    ui.chooseFile = [] {
        return QFileDialog::getOpenFileName(
            nullptr, QCoreApplication::translate("ImServerApi", "open image file"), QStringLiteral("./"),
            QCoreApplication::translate("ImServerApi", "Image files(*.bmp *.jpg )"));
    };
    ui.warn = [] {
        QMessageBox::warning(nullptr, QStringLiteral("警告"), QStringLiteral("打开图片失败!"),
                             QMessageBox::Ok);
    };
    BackgroundUpload::setDefaultUi(ui);
}

} // namespace WidgetDialogs
