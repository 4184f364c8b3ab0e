/*
 * Checks the table returned by generatorConfigKeys against the GeneratorConfig record: its size
 * and ends, a separate member for each key, the number of keys per group, and defaults that agree
 * with the choice lists. Adding or removing a key means changing both the total and its group's
 * count here.
 */
#include "config/GeneratorConfig.h"
#include "config/GeneratorConfigKeys.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace mazhou::config;
using namespace Qt::StringLiterals;

TEST(GeneratorConfigKeys, NinetyNineDistinctKeysEachOnItsOwnMember)
{
    const auto keys = generatorConfigKeys();
    ASSERT_EQ(keys.size(), 99u);
    QSet<QString> names;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        names.insert(QString(keys[i].name));
        // Pointers to members can be tested for equality but have no order, so each pair is
        // compared.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(keys[i].member == keys[j].member) << qPrintable(QString(keys[i].name));
    }
    EXPECT_EQ(names.size(), 99);
    EXPECT_EQ(QString(keys.front().name), u"selectedSymbologyId"_s);
    EXPECT_EQ(QString(keys.back().name), u"printModuleMm"_s);
}

TEST(GeneratorConfigKeys, GroupSizes)
{
    // Indexed by the enumerator's value, so the groups must stay within 0 to 3. The expected
    // counts add up to the table's size: 8 + 7 + 32 + 52 = 99.
    int counts[4] = {};
    for (const ConfigKey& key : generatorConfigKeys())
        ++counts[static_cast<int>(key.group)];
    EXPECT_EQ(counts[static_cast<int>(ConfigGroup::General)], 8);
    EXPECT_EQ(counts[static_cast<int>(ConfigGroup::Common)], 7);
    EXPECT_EQ(counts[static_cast<int>(ConfigGroup::Qr)], 32);
    EXPECT_EQ(counts[static_cast<int>(ConfigGroup::Barcode)], 52);
}

TEST(GeneratorConfigKeys, ChoiceDefaultsAreInTheirLists)
{
    const GeneratorConfig defaults;
    for (const ConfigKey& key : generatorConfigKeys()) {
        if (key.rule != ValueRule::Choice)
            continue;
        // std::get throws if a Choice key points at a member that is not a QString.
        const QString value = defaults.*std::get<QString GeneratorConfig::*>(key.member);
        bool found = false;
        for (const ConfigOption& option : key.options)
            found = found || option.value == value;
        EXPECT_TRUE(found) << qPrintable(QString(key.name));
        EXPECT_EQ(QString(key.fallback), value) << qPrintable(QString(key.name));
    }
}
