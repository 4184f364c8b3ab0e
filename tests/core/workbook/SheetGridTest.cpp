#include "workbook/SheetGrid.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace mazhou::workbook;
using namespace Qt::StringLiterals;

namespace {

/// The plain meaning of a grid: every cell by row and column, the last text of each kept.
class GridModel {
public:
    void setText(int row, int column, const QString& text)
    {
        m_firstColumn = std::min(m_firstColumn, column);
        if (text.isEmpty())
            m_cells[row].erase(column);
        else
            m_cells[row][column] = text;
    }

    QList<QStringList> rows(int keptColumns) const
    {
        QList<QStringList> rows;
        for (const auto& [row, cells] : m_cells) {
            if (cells.empty())
                continue;
            QStringList texts(std::min(cells.rbegin()->first - m_firstColumn + 1, keptColumns));
            for (const auto& [column, text] : cells) {
                if (column - m_firstColumn < texts.size())
                    texts[column - m_firstColumn] = text;
            }
            rows.append(texts);
        }
        return rows;
    }

private:
    std::map<int, std::map<int, QString>> m_cells;
    int m_firstColumn = std::numeric_limits<int>::max();
};

} // namespace

TEST(SheetGrid, RowsInAnyOrderReplacedOrRemovedGiveTheSheet)
{
    // Rows mostly rising, some coming back and some arriving below rows already seen, as a
    // hand-made sheet may list them; cells in any order, replaced and removed.
    // Seeds 1-8 stay within a few dozen rows; seed 9 spans thousands of rows, so rows come
    // back across the grid's blocks.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        std::mt19937 random(seed);
        const int steps = seed == 9 ? 40000 : 600;
        const unsigned revisits = seed == 9 ? 20000 : 60;
        const bool removes = seed % 2 == 0;
        SheetGrid all;
        SheetGrid firstTwo(2);
        GridModel model;
        int row = 0;
        for (int step = 0; step < steps; ++step) {
            const unsigned dice = random() % 10;
            if (dice < 3)
                ++row;
            const int cellRow = dice == 9 ? int(random() % revisits) : row;
            const int column = 1 + int(random() % 5);
            const QString text = removes && random() % 4 == 0 ? QString() : u"r%1c%2s%3"_s.arg(cellRow).arg(column).arg(step);
            all.setText(cellRow, column, text);
            firstTwo.setText(cellRow, column, text);
            model.setText(cellRow, column, text);
        }
        EXPECT_EQ(all.takeRows(), model.rows(kAllColumns)) << "seed " << seed;
        // Kept columns are exact while nothing is removed (a dropped cell does not come back).
        if (!removes) {
            EXPECT_EQ(firstTwo.takeRows(), model.rows(2)) << "seed " << seed;
        }
        EXPECT_TRUE(all.takeRows().isEmpty());
    }
}
