// The parameter table against the form: the controls of the real main window carry the
// ranges and design values of generation/GenerationParameters, and each one feeds its field.

#include "UiTestSupport.h"

#include "generation/GenerationParameters.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTest>

using namespace zahlora;

// Data-driven test: each row is one entry of parameters::all(), and both row-based tests look the
// entry up again by its key.
class ParameterPageTest : public QObject
{
    Q_OBJECT

private:
    // Built fresh in init and dropped in cleanup, so each data row starts from a window no other
    // row has changed.
    std::unique_ptr<LottoZahlen> m_window;

    // Looks up the current row's key. A key the table cannot find ends the whole run with qFatal,
    // because the method must return a reference.
    const parameters::Parameter &parameter() const
    {
        QFETCH(QString, key);
        const parameters::Parameter *p = parameters::find(key);
        if (!p)
            qFatal("no parameter %s", qPrintable(key));
        return *p;
    }

    // Each row is named by p.key and carries p.keyName() as its "key" column, which parameter()
    // passes back to parameters::find.
    static void everyParameter()
    {
        QTest::addColumn<QString>("key");
        for (const parameters::Parameter &p : parameters::all())
            QTest::newRow(p.key) << p.keyName();
    }

private slots:
    void init()
    {
        // As designed: no start-up, so no settings are applied.
        m_window = std::make_unique<LottoZahlen>();
    }

    void cleanup() { m_window.reset(); }

    void formHoldsTheTablesRangeAndDesignValue_data() { everyParameter(); }

    void formHoldsTheTablesRangeAndDesignValue()
    {
        const parameters::Parameter &p = parameter();
        // A check box holds 0 or 1, so its checked state is compared as an int with the design
        // value. Spin boxes must also carry the table's minimum and maximum.
        if (p.isCheck()) {
            auto *box = test::control<QCheckBox>(m_window.get(), p.controlName());
            QCOMPARE(int(box->isChecked()), p.design);
        } else {
            auto *spin = test::control<QSpinBox>(m_window.get(), p.controlName());
            QCOMPARE(spin->minimum(), p.minimum);
            QCOMPARE(spin->maximum(), p.maximum);
            QCOMPARE(spin->value(), p.design);
        }
    }

    void controlFeedsItsOwnField_data() { everyParameter(); }

    void controlFeedsItsOwnField()
    {
        const parameters::Parameter &p = parameter();
        // Chooses a value that differs from the design value where the range allows it: the
        // maximum, unless the design value is the maximum, then the minimum. With design 5 in
        // 1..10 this gives 10; with design 10 it gives 1.
        const int other = p.design == p.maximum ? p.minimum : p.maximum;
        if (p.isCheck())
            test::control<QCheckBox>(m_window.get(), p.controlName())->setChecked(other != 0);
        else
            test::control<QSpinBox>(m_window.get(), p.controlName())->setValue(other);
        GenerationParameters expected;
        // set must return a false result for this value. Expected is then the design set with only
        // this one field changed.
        QVERIFY(!parameters::set(expected, p.keyName(), other));
        // The whole set is compared, so a control that also changes another field, or fails to
        // reach its own, makes this fail.
        QVERIFY(m_window->parameterPage().parameters() == expected);
    }

    void freshWindowReadsTheDesignSet()
    {
        // Without startUp the page reads exactly the default-constructed parameters.
        QVERIFY(m_window->parameterPage().parameters() == GenerationParameters());
    }
};

QTEST_MAIN(ParameterPageTest)
#include "parameterpage_test.moc"
