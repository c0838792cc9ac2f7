#pragma once
// Printing from the Statistics page: a picture of the charts or trees, or a text export as a
// table, through the print dialog or the print preview window "Print Preview - Bramble Sweeper".

#include <QString>
#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace bramble {

using PrintPages = std::function<void(QPrinter&)>;

// Draws `picture` (a widget as it is on screen) scaled into the page, keeping its proportions.
void PrintWidgetPicture(QWidget& picture, QPrinter& printer);
// Draws TAB-separated lines (CR LF between them) as a table, continued over as many pages as
// needed; `title` above it.
void PrintTextTable(const QString& title, const QString& lines, QPrinter& printer);

// The system's print dialog, then the pages; nothing when the user cancels.
void PrintWithDialog(QWidget* parent, const PrintPages& pages);
// The preview window, not yet shown (the caller shows it modally, or a test looks at it).
QPrintPreviewDialog* MakePrintPreview(QWidget* parent, const PrintPages& pages);

}  // namespace bramble
