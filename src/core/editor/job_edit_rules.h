#pragma once
// What happens to a job's enabled flag around its properties dialog: an edited job is held while
// the dialog is open, and afterwards its previous state comes back, except after "Scan Now!"
// from a double-click, which leaves it enabled.

namespace bramble {

enum class TEditResult { kCancel, kOk, kScanNow };

// Where the edit was asked for.
enum class TEditOrigin {
  kCommand,      // the menu, the tool bar or the pop-up menu
  kDoubleClick,  // a double-click on the job's row
};

// The job's enabled flag after the dialog closed with `result`; `was_enabled` is its state
// before the dialog opened.
bool EnabledAfterEdit(bool was_enabled, TEditResult result, TEditOrigin origin);

}  // namespace bramble
