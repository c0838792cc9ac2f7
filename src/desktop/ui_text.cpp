/*
 * Turns English window texts into the text shown in the current language. UiTextNumber finds the
 * table number of an English text, first among the built-in texts and then among the window
 * wordings. Translate then picks either the English wording or the language's text for that
 * number. Every text given out for a number is recorded in a map under a lock, and
 * ShownTextNumbers copies that map so a shown text can be traced back to its number after a
 * language change.
 */
#include "desktop/ui_text.h"

#include <mutex>

#include "core/text/language.h"

namespace bramble {
namespace {

// The first number of each built-in text; built once, read-only afterwards.
const std::unordered_map<std::string_view, int>& BuiltInNumbers() {
  // Built on the first call and never freed; emplace ignores a later duplicate, so a text that the
  // table holds more than once maps to its lowest number.
  static const auto* const numbers = [] {
    auto* map = new std::unordered_map<std::string_view, int>;
    for (int n = 0; n < kLanguageTextCount; ++n) map->emplace(BuiltInText(n), n);
    return map;
  }();
  return *numbers;
}

// Window texts worded a little differently from the table's text of the same meaning: they show
// as worded here in English, and as that number's text in a language.
const std::unordered_map<std::string_view, int>& WindowWordings() {
  // Several wordings may share one number: both forms of "Move old files to folder" give 179. This
  // map is consulted only after the built-in table has no match.
  static const std::unordered_map<std::string_view, int> wordings = {
      {"&About...", 2},
      {"Exit and Stop Service", 1},
      {"Properties...", 19},
      {"Add Item", 20},
      {"Restore All Marked Files", 28},
      {"Save", 31},
      {"&Action Editor", 37},
      {"Last Keep &Actions", 38},
      {"Job List", 42},
      {"Kept List", 49},
      {"Last Keep Action", 50},
      {"Statistics", 43},
      {"Show Last Keep Actions:", 57},
      {"Use internal ZIP archivator", 79},
      {"Don't archive files for copy&&zip / move&&zip mode, with that extensions:", 81},
      {"All Time", 113},
      {"Last Day", 114},
      {"Last 2 Days", 115},
      {"Last 3 Days", 116},
      {"Last 4 Days", 117},
      {"Last 5 Days", 118},
      {"Last 6 Days", 119},
      {"Last 2 Week", 121},
      {"Last 3 Week", 122},
      {"Last Month", 123},
      {"Last 2 Month", 124},
      {"Last 3 Month", 125},
      {"Last Half Year", 126},
      {"Last Year", 127},
      {"All Actions", 129},
      {"Select the working folder", 173},
      {"Delete old files and move them in Recycle Bin", 178},
      {"Move old files to folder: ", 179},
      {"Move old files to folder", 179},
      {"Copy old files to folder: ", 180},
      {"Copy old files to folder", 180},
      {"Select the keep time", 181},
      {"Modification", 186},
      {"Last Access", 187},
      {"Include Subdirectories", 188},
      {"Delete Empty Folders", 190},
      {"Zip files when copy/move/archiving", 205},
      {"Purge at the ", 208},
      {"Keep Folder Attributes", 222},
      {"External Archivators", 230},
      {"Find Archivators", 233},
      {"Add file to archive", 239},
      {"When service is started, the Action Editor will be hidden. Click on tray icon and select "
       "menu item for showing the Action Editor.",
       246},
      {"Don't show this message againe", 247},
      {"Change the Keep Folders Icon on Explorer", 249},
      {"Load Kept List", 277},
      {"Save Kept List", 278},
      {"Last Write", 186},
      {"Archiving. Make an archive at the working folder and delete original file", 348},
      {"Recreate the ignored Empty folders, if somebody deleted theirs", 349},
      {"If file name of creating file already exists, then:", 352},
      {"Copyed", 369},
      {"Show kept folder", 375},
      {"Edit Extentions", 380},
      {"Extentions", 381},
      {"Report - Delete", 431},
      {"Report - RecycleBin", 432},
      {"Report - Copy to ...", 433},
      {"Report - Move to ...", 434},
      {"Report - Archive", 435},
      {"Log files preparing", 447},
      {"Report. Found old files without actions. See results in logs", 448},
      {"Mark preparing", 454},
      {"Create queue for starting jobs", 462},
      {"Maximum starts jobs at one time: ", 463},
      {"Keep Subfolders structure", 468},
      {"Purge if all files in the job folder is old.", 469},
      {"Emails", 491},
      {"SMTP settings", 493},
      {"Check web site for new versions ", 549},
      {"Show Detailed", 592},
      {"Example, file = ", 621},
      {"Result = ", 622},
      {"Add format", 623},
      {"Add report to the Log file about 'Exclude'.", 674},
      {"Add report to the Log file about 'Including'.", 676},
      {"Add report to the Log file about 'Not Including'.", 677},
  };
  return wordings;
}

// Workers build progress texts too, so the record of shown texts is shared under a lock.
std::mutex& ShownMutex() {
  static std::mutex mutex;
  return mutex;
}
QHash<QString, int>& Shown() {
  // Allocated once and never freed, so the record stays usable until the process ends.
  static auto* const shown = new QHash<QString, int>;
  return *shown;
}

QString Remember(int n, QString text) {
  const std::lock_guard lock(ShownMutex());
  // Keyed by text, so a text given out for two numbers keeps the number of its latest use.
  Shown()[text] = n;
  return text;
}

QString Translate(std::string_view english, bool lines) {
  const int n = UiTextNumber(english);
  // A window's own wording shows as it is while the built-in texts are in force.
  const bool own_wording = n >= 0 && BuiltInText(n) != english && CurrentLanguageFile().empty();
  if (n < 0 || own_wording) {
    QString text = QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
    if (lines) text.replace('|', '\n');
    // Texts without a number are not recorded, since there would be no number to find them by
    // later.
    return n < 0 ? text : Remember(n, text);
  }
  // A language may leave a text empty on purpose: the control then shows nothing.
  const std::string text = LanguageText(n);
  return lines ? UiLinesOfText(n, text) : UiTextOfNumber(n, text);
}

}  // namespace

int UiTextNumber(std::string_view english) {
  const auto& numbers = BuiltInNumbers();
  if (const auto it = numbers.find(english); it != numbers.end()) return it->second;
  // Built-in texts are checked first, so a wording that is also a table text gets its table
  // number.
  if (const auto it = WindowWordings().find(english); it != WindowWordings().end()) return it->second;
  return -1;
}

QString UiText(std::string_view english) { return Translate(english, false); }

QString UiLines(std::string_view english) { return Translate(english, true); }

// Recorded under n before it is returned, like every numbered text given out.
QString UiTextOfNumber(int n, const std::string& text) { return Remember(n, QString::fromStdString(text)); }

QString UiLinesOfText(int n, const std::string& text) {
  return Remember(n, QString::fromStdString(text).replace('|', '\n'));
}

QHash<QString, int> ShownTextNumbers() {
  const std::lock_guard lock(ShownMutex());
  // Returns a copy taken under the lock, so callers can read it while workers keep adding texts.
  return Shown();
}

}  // namespace bramble
