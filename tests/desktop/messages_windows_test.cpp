// The Messages page's windows opened from the real main window: the address book and the events
// that name its contacts, an event's settings, and the SMTP settings with a test mail that reaches
// a real SMTP server on loopback.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"
#include "core/settings/runtime_settings.h"
#include "desktop/email_edit_form.h"
#include "desktop/notify_event_settings_form.h"
#include "desktop/select_contact_form.h"
#include "desktop/settings_messages_page.h"
#include "desktop/settings_panel.h"
#include "desktop/smtp_settings_form.h"
#include "desktop/user_email_edit_form.h"
#include "main_form_fixture.h"
#include "modal_dialog.h"
#include "support/smtp_sink.h"

namespace bramble::testing {
namespace {

using Names = std::vector<std::string>;

// Adds readers for the files the Messages page saves in the program folder, plus a way to open the
// address book the same way its button does.
class MessagesWindowsTest : public MainFormFixture {
 protected:
  SettingsMessagesPage& Page() { return *form->Settings()->MessagesPage(); }

  Names BookNames() const {
    // Reads the saved book from disk on each call, so the result shows what was written rather
    // than what the window holds.
    TBSWEmailContactList book;
    book.LoadFromFile(prog + kEmailListFileName);
    Names names;
    for (int i = 0; i < book.Count(); ++i) names.push_back(book[i].UserName);
    return names;
  }

  // The contact each stored event mails to, with "+" or "-" for its mail switch.
  Names EventContacts() const {
    // Reads the saved event list from disk, so the result reflects only what was written.
    TBSWEventList events;
    events.LoadFromFile(prog + kEventListFileName);
    Names contacts;
    for (int i = 0; i < events.Count(); ++i) {
      contacts.push_back((events[i].EnabledEmail ? "+" : "-") + events[i].Email);
    }
    return contacts;
  }

  // Opens the address book as the "Contact List" button does.
  void OpenBook(std::function<void(TSelectContactForm&)> act) {
    // The handler is scheduled before the signal because emitting it opens the modal book, and the
    // emit returns only after the book closes.
    WhenModal<TSelectContactForm>(std::move(act));
    emit form->Settings()->ContactListClicked();
  }
};

// Selects the first row whose column 1 text equals the name. If no row matches, it records a
// failure and returns, so the caller carries on.
void SelectRowNamed(TSelectContactForm& book, const QString& name) {
  for (int r = 0; r < book.Table()->rowCount(); ++r) {
    if (book.Table()->item(r, 1)->text() == name) {
      book.Table()->selectRow(r);
      return;
    }
  }
  ADD_FAILURE() << "no contact " << name.toStdString();
}

// Fills the contact window that `open` brings up and keeps it.
void EnterContact(const std::function<void()>& open, const char* name, const char* emails) {
  // The handler is scheduled before open() so that it is waiting when the contact window appears;
  // it types the name and addresses, then presses OK.
  WhenModal<TUserEmailEditForm>([name, emails](TUserEmailEditForm& window) {
    window.NameEdit()->setText(name);
    window.EmailsEdit()->setText(emails);
    window.OkButton()->click();
  });
  open();
}

TEST_F(MessagesWindowsTest, ContactsAddedRenamedAndDeletedReachTheBookAndTheEvents) {
  WriteSettings();
  OpenForm();
  const Names twelve(12, std::string("+") + kSampleContactName);

  OpenBook([](TSelectContactForm& book) {
    // Only editing: no contact line.
    EXPECT_TRUE(book.SelectedLine()->isHidden());
    // A contact is added and then the sample contact is renamed, all in one session of the book.
    EnterContact([&] { book.AddButton()->click(); }, "Night shift", "ops@example.invalid");
    SelectRowNamed(book, kSampleContactName);
    EnterContact([&] { book.EditButton()->click(); }, "Admins", "root@example.invalid, adm@example.invalid");
    book.CancelButton()->click();  // the edits stay all the same
  });
  EXPECT_EQ(BookNames(), (Names{"Admins", "Night shift"}));
  EXPECT_EQ(EventContacts(), Names(12, "+Admins"));
  // Column 3 of the event tree carries the contact name as its tooltip.
  EXPECT_EQ(Page().Events()->topLevelItem(0)->toolTip(3), "Admins");

  // A contact no event names goes without a question.
  OpenBook([](TSelectContactForm& book) {
    SelectRowNamed(book, "Night shift");
    book.DeleteButton()->click();
    book.OkButton()->click();
  });
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_EQ(BookNames(), Names{"Admins"});

  // One the events name is asked about; No keeps it, Yes takes it from every event.
  for (const bool yes : {false, true}) {
    dialogs.answers = {yes};
    OpenBook([](TSelectContactForm& book) {
      SelectRowNamed(book, "Admins");
      book.DeleteButton()->click();
      book.OkButton()->click();
    });
  }
  ASSERT_EQ(dialogs.asked.size(), 2);
  EXPECT_EQ(dialogs.asked[0], "The Contact uses for notify some of Events.\nDo you want to delete this Contact?");
  EXPECT_TRUE(BookNames().empty());
  // After Yes, every one of the twelve events has mail off and no contact, which is stored as "-".
  EXPECT_EQ(EventContacts(), Names(12, "-"));
  EXPECT_EQ(Page().Events()->topLevelItem(5)->text(3), "-");
}

// An OK with a name already in the book is refused with a message and the window stays open. A new
// name is then accepted, and both contacts end up in the book.
TEST_F(MessagesWindowsTest, ANameTakenOrTextsMissingAreNotKept) {
  WriteSettings();
  OpenForm();
  OpenBook([this](TSelectContactForm& book) {
    WhenModal<TUserEmailEditForm>([this](TUserEmailEditForm& window) {
      EXPECT_FALSE(window.OkButton()->isEnabled());  // nothing typed yet
      window.NameEdit()->setText(kSampleContactName);
      window.EmailsEdit()->setText("x@example.invalid");
      window.OkButton()->click();
      // Told, and still open with what was typed.
      EXPECT_EQ(dialogs.told.size(), 1);
      EXPECT_TRUE(window.isVisible());
      window.NameEdit()->setText("Second");
      window.OkButton()->click();
    });
    book.AddButton()->click();
    book.OkButton()->click();
  });
  EXPECT_EQ(BookNames(), (Names{kSampleContactName, "Second"}));
}

TEST_F(MessagesWindowsTest, EventSettingsKeepTheirValuesOnOkOnlyAndMarksSwitchTheFlags) {
  WriteSettings();
  OpenForm();
  std::filesystem::create_directories(prog + "sounds");
  const std::string bell = prog + "sounds/bell.wav";
  // The edit runs twice: Cancel first must leave no event file, then OK writes one.
  for (const bool ok : {false, true}) {
    WhenModal<TNotifyEventSettingsForm>([&](TNotifyEventSettingsForm& window) {
      EXPECT_EQ(window.windowTitle(), "Error reading of log-file.");
      EXPECT_EQ(window.Pages()->currentIndex(), TNotifyEventSettingsForm::kEmailPage);
      EXPECT_TRUE(window.ContactBox()->toPlainText().startsWith(kSampleContactName));
      window.EmailCheck()->setChecked(false);
      window.SoundFileEdit()->setText(QString::fromStdString(bell));
      (ok ? window.OkButton() : window.CancelButton())->click();
    });
    // Opens event 0 on its mail page directly through the page's signal.
    emit Page().EventEditRequested(0, TNotifyEventSettingsForm::kEmailPage);
    if (!ok) {
      EXPECT_FALSE(std::filesystem::exists(prog + kEventListFileName));
    }
  }
  TBSWEventList stored;
  stored.LoadFromFile(prog + kEventListFileName);
  ASSERT_EQ(stored.Count(), 12);
  EXPECT_FALSE(stored[0].EnabledEmail);
  EXPECT_EQ(stored[0].SoundFile, bell);
  EXPECT_EQ(stored[0].Email, kSampleContactName);  // the contact stays chosen
  EXPECT_EQ(Page().Events()->topLevelItem(0)->text(3), "-");

  // The enabled mark switches; the sound and mail marks only while the event is on.
  emit Page().EventFlagToggled(1, SettingsMessagesPage::kEnabledFlag);
  emit Page().EventFlagToggled(1, SettingsMessagesPage::kSoundFlag);
  emit Page().EventFlagToggled(2, SettingsMessagesPage::kSoundFlag);
  stored.LoadFromFile(prog + kEventListFileName);
  EXPECT_FALSE(stored[1].Enabled);
  EXPECT_TRUE(stored[1].EnabledSound);
  EXPECT_FALSE(stored[2].EnabledSound);
  const QTreeWidgetItem& row = *Page().Events()->topLevelItem(1);
  // Row 1 shows enabled off, sound on and mail on, in columns 0, 2 and 3.
  EXPECT_EQ(row.text(0) + row.text(2) + row.text(3), "-++");
}

// Space toggles the enabled flag of the current event and saves it at once; Return opens that
// event's settings.
TEST_F(MessagesWindowsTest, SpaceSwitchesTheCurrentEventAndEnterOpensItsSettings) {
  WriteSettings();
  OpenForm();
  QTreeWidget& grid = *Page().Events();
  // Row 4 is made current first so that both keys act on it.
  grid.setCurrentItem(grid.topLevelItem(4));
  QTest::keyClick(&grid, Qt::Key_Space);
  TBSWEventList stored;
  stored.LoadFromFile(prog + kEventListFileName);
  ASSERT_EQ(stored.Count(), 12);
  EXPECT_FALSE(stored[4].Enabled);
  EXPECT_EQ(grid.topLevelItem(4)->text(0), "-");
  EXPECT_EQ(grid.currentItem(), grid.topLevelItem(4));  // the row stays current

  QString opened;
  WhenModal<TNotifyEventSettingsForm>([&](TNotifyEventSettingsForm& window) {
    opened = window.windowTitle();
    window.CancelButton()->click();
  });
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(opened, "Disabling of the Task.");
}

// The event's contact follows a rename made inside the address book even though the book is then
// cancelled. The event's OK saves the new name, and all twelve events end up naming it.
TEST_F(MessagesWindowsTest, ChoosingAContactInAnEventFollowsItsRenameEvenOnCancel) {
  WriteSettings();
  OpenForm();
  WhenModal<TNotifyEventSettingsForm>([](TNotifyEventSettingsForm& window) {
    WhenModal<TSelectContactForm>([](TSelectContactForm& book) {
      EXPECT_FALSE(book.SelectedLine()->isHidden());
      EXPECT_TRUE(book.SelectedLine()->text().startsWith(QString("\"") + kSampleContactName + "\" "));
      EnterContact([&] { book.EditButton()->click(); }, "Renamed", "r@example.invalid");
      book.CancelButton()->click();
    });
    window.SelectButton()->click();
    EXPECT_EQ(window.ContactBox()->toPlainText(), "Renamed\nr@example.invalid");
    window.OkButton()->click();
  });
  emit Page().EventEditRequested(3, TNotifyEventSettingsForm::kSoundPage);
  EXPECT_EQ(EventContacts(), Names(12, "+Renamed"));
}

TEST_F(MessagesWindowsTest, TheTestMailReachesTheServerWithTheValuesOfTheWindow) {
  SmtpSink sink;
  // The test is skipped when the local SMTP sink cannot start.
  if (!sink.running()) GTEST_SKIP() << sink.reason();
  WriteSettings();
  OpenForm();
  const std::string secret = "pass-word-7Q";
  WhenModal<TSMTPSettingsForm>([&](TSMTPSettingsForm& window) {
    EXPECT_EQ(window.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(window.PasswordEdit()->isEnabled());  // no authentication yet
    window.ServerEdit()->setText("127.0.0.1");
    window.PortEdit()->setValue(sink.port());
    window.FromEdit()->setText("sweeper@example.invalid");
    window.PasswordEdit()->setText(QString::fromStdString(secret));
    // Test Mail asks for a recipient in a nested window, so its handler is scheduled before the
    // button is pressed.
    WhenModal<TEmailEditForm>([](TEmailEditForm& ask) {
      EXPECT_EQ(ask.windowTitle(), "Email address for test");
      ask.EmailEdit()->setText("me@example.invalid");
      ask.OkButton()->click();
    });
    window.TestButton()->click();
    window.OkButton()->click();
  });
  emit form->Settings()->SmtpSettingsClicked();

  ASSERT_TRUE(sink.WaitForMessages(1));
  const ReceivedMail mail = sink.Message(1);
  EXPECT_EQ(mail.subject, "BrambleSweeper :: SMTP Test connection");
  EXPECT_EQ(mail.sender, "sweeper@example.invalid");
  EXPECT_EQ(mail.recipients, Names{"me@example.invalid"});
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_EQ(dialogs.told[0], "Email was sent, check your mailbox!");
  // OK kept the values for this run and for the settings file.
  EXPECT_EQ(form->CurrentSettings().SMTPPort, sink.port());
  EXPECT_EQ(RuntimeSettings()->SMTPServer, "127.0.0.1");
  EXPECT_EQ(RuntimeSettings()->SMTPPassword, secret);
}

// A test mail to port 1 fails and the error is shown; Cancel must keep the server from the
// settings file.
TEST_F(MessagesWindowsTest, AFailedTestMailIsShownAndCancelKeepsTheStoredServer) {
  WriteSettings({"SMTPServer=smtp.example.invalid"});
  OpenForm();
  WhenModal<TSMTPSettingsForm>([](TSMTPSettingsForm& window) {
    window.ServerEdit()->setText("127.0.0.1");
    window.PortEdit()->setValue(1);  // nothing listens there
    WhenModal<TEmailEditForm>([](TEmailEditForm& ask) {
      ask.EmailEdit()->setText("me@example.invalid");
      ask.OkButton()->click();
    });
    window.TestButton()->click();
    window.CancelButton()->click();
  });
  emit form->Settings()->SmtpSettingsClicked();
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_EQ(dialogs.told[0], "Error: Server not found!");
  EXPECT_EQ(form->CurrentSettings().SMTPServer, "smtp.example.invalid");
}

// The two boxes apply to the runtime settings as soon as they change, with no OK step.
TEST_F(MessagesWindowsTest, TheSoundAndMailSwitchesTakeEffectWhenTicked) {
  WriteSettings({"NotifyByEmail=0", "NotifyBySound=1"});
  OpenForm();
  EXPECT_TRUE(RuntimeSettings()->NotifyBySound);
  Page().NotifyByEmail()->setChecked(true);
  Page().NotifyBySound()->setChecked(false);
  EXPECT_TRUE(RuntimeSettings()->NotifyByEmail);
  EXPECT_FALSE(RuntimeSettings()->NotifyBySound);
}

// Each occurrence of the password becomes three stars whatever its length: "aaaa" with password
// "aa" becomes six stars. An empty password leaves the text unchanged.
TEST(TestMailResultText, ThePasswordNeverShows) {
  const struct {
    const char* result;
    const char* password;
    const char* shown;
  } cases[] = {
      {"Error: 535 bad login hunter2 for x", "hunter2", "Error: 535 bad login *** for x"},
      {"Error: aaaa", "aa", "Error: ******"},
      {"Email was sent, check your mailbox!", "", "Email was sent, check your mailbox!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestMailResultText(c.result, c.password).toStdString(), c.shown) << c.result;
  }
}

}  // namespace
}  // namespace bramble::testing
