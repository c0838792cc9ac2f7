/*
 * Draws statistics onto a QPrinter, either as a scaled screenshot of a widget or as a text table,
 * and hands that drawing to the print dialog or the preview window through a PrintPages callback.
 */
#include "desktop/statistics_print.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWidget>
#include <algorithm>

#include "desktop/ui_text.h"

namespace bramble {

void PrintWidgetPicture(QWidget& picture, QPrinter& printer) {
  const QPixmap pixmap = picture.grab();
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  QSize size = pixmap.size();
  // Fits the pixmap to the page and keeps its proportions: 800x400 on a 4000x6000 page becomes
  // 4000x2000. The window set below maps pixmap pixels onto that area.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  painter.setWindow(pixmap.rect());
  painter.drawPixmap(0, 0, pixmap);
}

void PrintTextTable(const QString& title, const QString& lines, QPrinter& printer) {
  QTextDocument document;
  QTextCursor cursor(&document);
  cursor.insertText(title + "\n");
  QStringList rows = lines.split("\r\n");
  while (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  int columns = 1;
  // The column count follows the widest row: "a\tb\tc" gives three columns, and shorter rows leave
  // their last cells empty.
  for (const QString& row : rows)
    columns = std::max(columns, static_cast<int>(row.count('\t')) + 1);
  if (!rows.isEmpty()) {
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()), columns);
    for (int r = 0; r < rows.size(); ++r) {
      const QStringList cells = rows[r].split('\t');
      for (int c = 0; c < cells.size() && c < columns; ++c) {
        table->cellAt(r, c).firstCursorPosition().insertText(cells[c]);
      }
    }
  }
  document.print(&printer);
}

void PrintWithDialog(QWidget* parent, const PrintPages& pages) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() == QDialog::Accepted) pages(printer);
}

QPrintPreviewDialog* MakePrintPreview(QWidget* parent, const PrintPages& pages) {
  auto* preview = new QPrintPreviewDialog(parent);
  preview->setObjectName("PrintPreviewForm");
  preview->setWindowTitle(UiText("Print Preview - Bramble Sweeper"));
  preview->setAttribute(Qt::WA_DeleteOnClose);
  // Each paint request from the preview runs pages on the preview's printer.
  QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                   [pages](QPrinter* printer) { pages(*printer); });
  return preview;
}

}  // namespace bramble
