/*
 * Fills a QChart from the core's statistic values. Each Show function first removes the series and
 * axes the chart already held, so one chart object can be redrawn many times. Bar charts get one
 * bar set per series, coloured from the job's action, plus a 1..n category axis and a megabyte
 * axis; pies get one slice per figure.
 */
#include "desktop/statistic_chart_views.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QColor>
#include <QFont>
#include <QLegend>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

#include "core/editor/job_grid_cells.h"

namespace bramble {
namespace {

QString Qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Day numbers, series titles and slice names that fit a chart half a window wide.
QFont SmallFont(int points) {
  QFont font;
  font.setPointSize(points);
  return font;
}

// removeAllSeries frees the series, but removeAxis only detaches an axis. Each axis is therefore
// deleted here, or one would be left behind on every redraw.
void RemoveAll(QChart& chart) {
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

}  // namespace

QColor StatisticSeriesColour(TKeepFileAction action, int series) {
  const TRgb rgb = JobGridTextColor(action);
  const QColor base(rgb.r, rgb.g, rgb.b);
  // Series 0 uses the job's colour, series 1 a much lighter shade, and every later series the same
  // darker shade.
  if (series == 1) return base.lighter(220);
  if (series >= 2) return base.darker(160);
  return base;
}

void ClearBarChart(QChart& chart) {
  RemoveAll(chart);
  chart.setTitle({});
}

void ShowBarChart(QChart& chart, const TStatisticChart& values, TKeepFileAction action) {
  RemoveAll(chart);
  chart.setTitle(Qs(values.Title));
  auto* bars = new QBarSeries;
  std::size_t positions = 0;
  double highest = 0;
  for (std::size_t s = 0; s < values.Series.size(); ++s) {
    const TStatisticSeries& series = values.Series[s];
    auto* set = new QBarSet(Qs(series.Title));
    set->setColor(StatisticSeriesColour(action, static_cast<int>(s)));
    for (const std::optional<double>& value : series.Values) {
      // A missing value is drawn as a zero-height bar that still takes its position.
      set->append(value.value_or(0.0));
      highest = std::max(highest, value.value_or(0.0));
    }
    positions = std::max(positions, series.Values.size());
    bars->append(set);
  }
  chart.addSeries(bars);
  chart.legend()->setFont(SmallFont(8));
  auto* categories = new QBarCategoryAxis;
  categories->setLabelsFont(SmallFont(7));
  categories->setLabelsAngle(-90);
  // The categories cover the longest series: with series of 28 and 31 values, the axis is labelled
  // 1 to 31.
  for (std::size_t p = 1; p <= positions; ++p) categories->append(QString::number(p));
  auto* megabytes = new QValueAxis;
  megabytes->setTitleText("MB");
  megabytes->setLabelFormat("%.1f");
  // The top of the axis is 10% above the highest bar, so 50 MB gives 55. With no positive value
  // the range is 0 to 1, so the axis never collapses.
  megabytes->setRange(0, highest > 0 ? highest * 1.1 : 1.0);
  chart.addAxis(categories, Qt::AlignBottom);
  chart.addAxis(megabytes, Qt::AlignLeft);
  bars->attachAxis(categories);
  bars->attachAxis(megabytes);
}

void ShowDiskPie(QChart& chart, const TDiskPie& pie) {
  RemoveAll(chart);
  chart.setTitle(Qs(pie.Caption));
  // The legend beside the pie names each slice with its size; labels round it would be cut.
  chart.legend()->setAlignment(Qt::AlignRight);
  chart.legend()->setFont(SmallFont(7));
  chart.setMargins(QMargins(2, 2, 2, 2));
  auto* series = new QPieSeries;
  const QLocale locale;
  for (const TPieSlice& figure : pie.Slices) {
    series->append(Qs(figure.Label) + " " + locale.toString(figure.Gigabytes, 'f', 1) + " GB",
                   figure.Gigabytes);
  }
  chart.addSeries(series);
}

void ShowTopPie(QChart& chart, const std::vector<TTopSlice>& slices) {
  RemoveAll(chart);
  // Twelve names do not fit beside a pie this narrow: the big slices carry their file's name
  // inside, the tree beside the pie has them all.
  chart.legend()->hide();
  chart.setMargins(QMargins(2, 2, 2, 2));
  std::int64_t total = 0;
  for (const TTopSlice& figure : slices) total += figure.Size;
  auto* series = new QPieSeries;
  for (const TTopSlice& figure : slices) {
    // Only the part after the last slash is shown. For a label without a slash, rfind gives npos,
    // and npos plus one is 0, so the whole label is kept.
    const std::string name = figure.Label.substr(figure.Label.rfind('/') + 1);
    QPieSlice* slice = series->append(Qs(name), static_cast<double>(figure.Size));
    slice->setLabelFont(SmallFont(7));
    slice->setLabelPosition(QPieSlice::LabelInsideNormal);
    // A slice shows its name only when it holds at least 8% by integer division. 80 of 1000 gives
    // 8 and is shown; 79 gives 7 and is not. A zero total hides every name.
    slice->setLabelVisible(total > 0 && figure.Size * 100 / total >= 8);
  }
  chart.addSeries(series);
}

}  // namespace bramble
