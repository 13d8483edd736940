/*
 * Tests the binding that moves values between named controls of a main window and its dialogs on
 * one side and a settings snapshot on the other, together with the store file that snapshots are
 * saved to and loaded from. Windows builds a small main widget and one dialog holding a few
 * controls at their design states, under the names the real form gives them. A binding built over
 * both reads a snapshot, settings::saveToFile writes it, settings::loadFromFile reads it back and
 * applies the load rules against a fixed today, and apply pushes the result into the controls. The
 * tests cover a full round trip with the stored value types, the load rules, applying groups in
 * steps, the size kept while maximised, reporting of missing or mistyped controls, and the real
 * window's design states.
 */
#include "LottoZahlen.h"
#include "SettingsBinding.h"

#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace zahlora;

namespace {

// Converts a UTF-8 literal. Every object name and text in this file passes through it.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A small stand-in for the main window and one dialog with a few of the stored controls at
// their design states, named as the window form names them.
struct Windows
{
    // main and dialog are separate top-level widgets. Each Windows owns fresh ones, so the before
    // and after windows of a round trip share no state.
    std::unique_ptr<QWidget> main = std::make_unique<QWidget>();
    std::unique_ptr<QWidget> dialog = std::make_unique<QWidget>();

    Windows()
    {
        main->setObjectName(s("Form1"));
        dialog->setObjectName(s("Form6"));
        auto *layout = new QVBoxLayout(main.get());
        auto *page = new QWidget; // controls sit on nested pages in the real window
        layout->addWidget(page);
        auto *pageLayout = new QVBoxLayout(page);
        // Each helper lambda creates a control on the nested page, names it and sets its design
        // value. The page owns the control as its parent.
        auto check = [&](const char *name, bool checked) {
            auto *box = new QCheckBox(page);
            box->setObjectName(s(name));
            box->setChecked(checked);
            pageLayout->addWidget(box);
        };
        check("CheckBox1", false);
        check("CheckBox3", true);
        check("CheckBox16", true);
        check("CheckBox17", true);
        check("CheckBox33", true);
        check("CheckBox21", false);
        auto spin = [&](const char *name, int min, int max, int value) {
            auto *box = new QSpinBox(page);
            box->setObjectName(s(name));
            box->setRange(min, max);
            box->setValue(value);
            pageLayout->addWidget(box);
        };
        // UpDown7 has range 1 to 30000 with design value 50, and UpDown8 has range 1 to 12 with
        // design value 5.
        spin("UpDown7", 1, 30000, 50);
        spin("UpDown8", 1, 12, 5);
        auto edit = [&](QWidget *parent, const char *name, const char *text) {
            auto *e = new QLineEdit(parent);
            e->setObjectName(s(name));
            e->setText(s(text));
        };
        edit(page, "Edit1", "");
        edit(page, "Edit79", "");
        edit(page, "Edit81", "0,50");
        edit(page, "ProxyHostEdit", "");
        edit(page, "ProxyPortEdit", "80");
        edit(page, "URLEdit", "");
        edit(dialog.get(), "Edit82", "1,00"); // found in a dialog as well
        auto *date = new QDateEdit(page);
        date->setObjectName(s("DateTimePicker2"));
        // The picker's minimum is 8 November 1986, the date a rejected stored date ends up at in
        // loadRulesReachTheControls.
        date->setMinimumDate(QDate(1986, 11, 8));
        date->setDate(QDate(2005, 4, 2));
        // A control of the wrong type under a stored name is left alone.
        auto *label = new QLabel(s("not a box"), page);
        label->setObjectName(s("CheckBox2"));
        // 700 by 500 is the design size. The round trip changes it to 640 by 480.
        main->resize(700, 500);
    }

    // The binding gets main plus the dialog in its list, and Edit82 exists only in that dialog.
    SettingsBinding binding() const { return SettingsBinding(main.get(), {dialog.get()}); }

    // Searches main first and then the dialog. Returns null when neither holds a child of type T
    // with that name.
    template<typename T>
    T *find(const char *name) const
    {
        T *w = main->findChild<T *>(s(name));
        return w ? w : dialog->findChild<T *>(s(name));
    }
};

// Every load is given this fixed date, because the load rules judge stored dates against it.
const QDate today(2025, 12, 20);

} // namespace

class SettingsBindingTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripThroughTheStore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("settings.conf"));

        Windows before;
        // These differ from the design states. CheckBox17 keeps its design true, so its loaded
        // value shows that untouched controls come back too.
        before.find<QCheckBox>("CheckBox1")->setChecked(true);
        before.find<QCheckBox>("CheckBox3")->setChecked(false);
        before.find<QCheckBox>("CheckBox16")->setChecked(false);
        before.find<QCheckBox>("CheckBox21")->setChecked(true);
        before.find<QSpinBox>("UpDown7")->setValue(1234);
        before.find<QLineEdit>("Edit1")->setText(s("7"));
        before.find<QLineEdit>("Edit79")->setText(s("45"));
        before.find<QLineEdit>("Edit81")->setText(s("0,60"));
        before.find<QLineEdit>("Edit82")->setText(s("1,10"));
        before.find<QLineEdit>("ProxyHostEdit")->setText(s("proxy.local"));
        before.find<QLineEdit>("ProxyPortEdit")->setText(s("3128"));
        before.find<QDateEdit>("DateTimePicker2")->setDate(QDate(2010, 1, 9));
        before.main->resize(640, 480);
        // LosNr and Sprache are dynamic properties on main, not controls. They come back as the
        // loaded language 3 and as the Losnummer caption.
        before.main->setProperty("LosNr", s("4711"));
        before.main->setProperty("Sprache", 3);

        const settings::SettingsSnapshot snap = before.binding().read();
        QVERIFY(snap.windowNormal);
        // Snapshot names differ from object names: CheckBox1 is stored as "Chekcbox1". The label
        // named CheckBox2 gives no "Chekcbox2" entry at all.
        QCOMPARE(snap.value(s("Chekcbox1")), QVariant(true));
        QVERIFY(!snap.contains(s("Chekcbox2")));
        QString error;
        QVERIFY2(settings::saveToFile(path, snap, &error), qPrintable(error));

        // The store keeps the types the values were designed with.
        SettingsStore store(path);
        // The raw store is reopened to check stored types: the check box as integer 1, Losnummer
        // as a string, the spin as an integer and the date as binary.
        store.load();
        const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
        QVERIFY(key);
        QCOMPARE(*key->value(u"Chekcbox1"), StoredValue::integer(1));
        QCOMPARE(*key->value(u"Browser"), StoredValue::integer(1));
        QCOMPARE(*key->value(u"Losnummer"), StoredValue::string(s("4711")));
        QCOMPARE(*key->value(u"UpDown7"), StoredValue::integer(1234));
        QVERIFY(key->value(u"DateTimePicker2")->isBinary());
        QVERIFY(!key->contains(u"Chekcbox2"));
        QVERIFY2(!key->contains(u"UpDown1"), "a control that does not exist writes nothing");

        Windows after;
        const settings::LoadResult loaded = settings::loadFromFile(path, today);
        QVERIFY(!loaded.error);
        QCOMPARE(loaded.language, std::optional<int>(3));
        // The caption "ScheinNr: 4711" is built from the stored Losnummer.
        QCOMPARE(loaded.losnummerCaption, std::optional<QString>(s("ScheinNr: 4711")));
        after.binding().apply(loaded.values);

        QCOMPARE(after.find<QCheckBox>("CheckBox1")->isChecked(), true);
        QCOMPARE(after.find<QCheckBox>("CheckBox3")->isChecked(), false);
        QCOMPARE(after.find<QCheckBox>("CheckBox16")->isChecked(), false);
        QCOMPARE(after.find<QCheckBox>("CheckBox17")->isChecked(), true);
        QCOMPARE(after.find<QCheckBox>("CheckBox21")->isChecked(), true);
        QCOMPARE(after.find<QSpinBox>("UpDown7")->value(), 1234);
        // laufMax is derived from UpDown7: 1234 gives 1234000.
        QCOMPARE(loaded.laufMax, 1234000);
        QCOMPARE(after.find<QSpinBox>("UpDown8")->value(), 5);
        QCOMPARE(after.find<QLineEdit>("Edit1")->text(), s("7"));
        QCOMPARE(after.find<QLineEdit>("Edit79")->text(), s("45"));
        QCOMPARE(after.find<QLineEdit>("Edit81")->text(), s("0,60"));
        QCOMPARE(after.find<QLineEdit>("Edit82")->text(), s("1,10"));
        QCOMPARE(after.find<QLineEdit>("ProxyHostEdit")->text(), s("proxy.local"));
        QCOMPARE(after.find<QLineEdit>("ProxyPortEdit")->text(), s("3128"));
        QCOMPARE(after.find<QLineEdit>("URLEdit")->text(), QString()); // stored empty, read back empty
        QCOMPARE(after.find<QDateEdit>("DateTimePicker2")->date(), QDate(2010, 1, 9));
        QCOMPARE(after.main->frameGeometry().size(), QSize(640, 480));
        QCOMPARE(after.main->property("LosNr"), QVariant(s("4711")));
        QCOMPARE(after.main->property("Sprache"), QVariant(3));
        // Edit14F8 was set on neither window, yet after apply it holds "schein.jpg".
        QCOMPARE(after.main->property("Edit14F8"), QVariant(s("schein.jpg")));

        // A second round trip from the loaded window brings every value back unchanged.
        QVERIFY(settings::saveToFile(path, after.binding().read()));
        const settings::LoadResult again = settings::loadFromFile(path, today);
        // Every loaded value must equal its value after a second save and load. The key is printed
        // on failure.
        for (auto it = loaded.values.values.begin(); it != loaded.values.values.end(); ++it)
            QVERIFY2(again.values.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void loadRulesReachTheControls()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("settings.conf"));
        SettingsStore store(path);
        // The raw store is written by hand, so values that read() would not produce can be loaded.
        SettingsKey &key = store.key(SettingsStore::zahloraKeyPath());
        // Both check boxes are stored as 0, and CheckBox16 is also unchecked on screen. After
        // loading, both are checked.
        key.setValue(s("Chekcbox16"), StoredValue::integer(0));
        key.setValue(s("Chekcbox17"), StoredValue::integer(0));
        // A date three days before today is stored in encoded form. Loading puts the picker at its
        // minimum of 8 November 1986.
        key.setValue(s("DateTimePicker2"), StoredValue::binary(settings::encodeDate(today.addDays(-3))));
        // The port "8080" comes back as "80", and "07" comes back as "7".
        key.setValue(s("ProxyPortEdit"), StoredValue::string(s("8080")));
        key.setValue(s("Edit1"), StoredValue::string(s("07")));
        QVERIFY(store.save());

        Windows w;
        w.find<QCheckBox>("CheckBox16")->setChecked(false); // whatever the window shows before
        w.binding().apply(settings::loadFromFile(path, today).values);
        QVERIFY(w.find<QCheckBox>("CheckBox16")->isChecked());
        QVERIFY(w.find<QCheckBox>("CheckBox17")->isChecked());
        QCOMPARE(w.find<QDateEdit>("DateTimePicker2")->date(), QDate(1986, 11, 8));
        QCOMPARE(w.find<QLineEdit>("ProxyPortEdit")->text(), s("80"));
        QCOMPARE(w.find<QLineEdit>("Edit1")->text(), s("7"));
        QCOMPARE(w.find<QLineEdit>("URLEdit")->text(), settings::makerSiteAddress()); // absent
    }

    void appliesGroupsInSteps()
    {
        settings::SettingsSnapshot snap;
        snap.set(s("Chekcbox1"), true);                     // group B
        snap.set(s("Edit1"), s("12"));                      // group C
        snap.set(s("ZWEIPREIS"), s("0,70"));                // group E
        Windows w;
        // apply with a group range touches only values in that range. A to C sets CheckBox1 and
        // Edit1 and leaves Edit81 at its design "0,50". D to H then applies ZWEIPREIS, which lands
        // in Edit81.
        w.binding().apply(snap, settings::Group::A, settings::Group::C);
        QVERIFY(w.find<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(w.find<QLineEdit>("Edit1")->text(), s("12"));
        QCOMPARE(w.find<QLineEdit>("Edit81")->text(), s("0,50"));
        w.binding().apply(snap, settings::Group::D, settings::Group::H);
        QCOMPARE(w.find<QLineEdit>("Edit81")->text(), s("0,70"));
    }

    void maximisedWindowKeepsTheStoredSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("settings.conf"));
        Windows w;
        w.main->resize(640, 480);
        // The first save records the normal size of 640 by 480.
        QVERIFY(settings::saveToFile(path, w.binding().read()));

        w.main->resize(1600, 1000);
        // Maximised at 1600 by 1000, the snapshot reports windowNormal false. After saving, the
        // store still holds height 480 and width 640.
        w.main->setWindowState(Qt::WindowMaximized);
        const settings::SettingsSnapshot snap = w.binding().read();
        QVERIFY(!snap.windowNormal);
        QVERIFY(settings::saveToFile(path, snap));
        const settings::LoadResult r = settings::loadFromFile(path, today);
        QCOMPARE(r.values.value(s("height")), QVariant(480));
        QCOMPARE(r.values.value(s("width")), QVariant(640));
    }

    void reportsMissingAndMistypedControls()
    {
        Windows w;
        const QStringList missing = w.binding().missingControls();
        QVERIFY(missing.contains(s("CheckBox2")));   // a label under a check box's name
        QVERIFY(missing.contains(s("UpDown1")));     // not in the small window
        QVERIFY(!missing.contains(s("CheckBox1")));
        QVERIFY(!missing.contains(s("Edit82")));     // found in the dialog
        QVERIFY(!missing.contains(s("DateTimePicker2")));
        QVERIFY(!missing.contains(s("LosNr")));      // fields are no controls

        // Nothing breaks when the windows are gone.
        SettingsBinding none(nullptr);
        QVERIFY(none.read().values.isEmpty());
        none.apply(settings::load(SettingsKey(), today).values);
    }

    // The real main window holds every stored control with the widget type the binding moves
    // and with the design state the table names.
    void mainWindowHoldsEveryControlAtItsDesignState()
    {
        // The real window is constructed but not started, so every control keeps the design state
        // its form gives it.
        LottoZahlen window;
        const SettingsBinding binding(&window);
        QCOMPARE(binding.missingControls(), QStringList());
        const settings::SettingsSnapshot snap = binding.read();
        for (const settings::ValueEntry &entry : settings::valueTable()) {
            // Field, window-height and window-width entries are skipped, and so are entries
            // applied when absent. Every other entry's read value must equal its table default.
            if (entry.mirror == settings::Mirror::Field || entry.mirror == settings::Mirror::WindowHeight
                || entry.mirror == settings::Mirror::WindowWidth || entry.appliedWhenAbsent)
                continue;
            QVERIFY2(snap.value(entry.name) == entry.defaultValue, qPrintable(entry.name));
        }
        // Spin-position entries also carry a range, and the real spin box's minimum and maximum
        // must match it.
        for (const settings::ValueEntry &entry : settings::valueTable()) {
            if (entry.mirror != settings::Mirror::SpinPosition)
                continue;
            auto *spin = window.findChild<QSpinBox *>(entry.target);
            QCOMPARE(spin->minimum(), entry.minimum);
            QCOMPARE(spin->maximum(), entry.maximum);
        }
        // The real picker's minimum must equal settings::pickerMinimumDate(), the bound that a
        // rejected stored date falls back to.
        QCOMPARE(window.findChild<QDateEdit *>(s("DateTimePicker2"))->minimumDate(), settings::pickerMinimumDate());
    }
};

QTEST_MAIN(SettingsBindingTest)
#include "settingsbinding_test.moc"
