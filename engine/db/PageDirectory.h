#pragma once

#include "ColorPage.h"
#include "Enums.h"
#include "Platform.h"
#include "RecordReading.h"

#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVector>

#include <memory>
#include <optional>

// The pages of one collection in page-index order, with what the navigation
// filters test. Collection files carry no index on PAGE_INDEX and cannot be
// given one, so without it every move through the cards scans and sorts all
// pages. A directory is read once per collection and file state: every use
// compares the file's stamp (size, times, inode) with the one it was read
// from and reads it again when they differ. It also keeps the prepared
// statements that read one page and its rows.
//
// It answers exactly as the navigation SQL does, which it can only when
// page indices are unique integers and segment, mood and exterior are
// integers or NULL; for any other collection of() gives null and the
// callers run their SQL.
namespace Velmar {
namespace DB {

class PageDirectory
{
public:
    struct Page
    {
        qint64 id = 0;
        int pageIndex = 0;
        // NULL in the file: never equal to nor ordered against anything.
        std::optional<int> segment;
        std::optional<int> mood;
        std::optional<int> exterior;
    };

    // The collection's directory, current with its file; null when the
    // collection is not open or its pages do not fit a directory.
    static PageDirectory *of(const QUuid &collection);
    // Forgets every directory and its statements.
    static void clearAll();
    // How many directories were read since the process started.
    static int buildCount();

    const QVector<Page> &pages() const { return m_pages; }
    // Positions in pages(), -1 when none.
    int indexOf(int pageIndex) const;
    // The next (previous) page that passes the filters, wrapping at the
    // ends; never the page itself.
    int adjacent(int pageIndex, Direction direction, int mood, bool exterior) const;
    // The passing page with the lowest segment at or above the given one
    // and the lowest index within it; else the lowest passing overall.
    int firstOfSegment(int segment, int mood, bool exterior) const;

    // The page at the position with its rows (none with skipRows), read as
    // the navigation queries read it; false when a statement fails.
    bool readPage(int position, bool skipRows, ColorPage &out);

    PageDirectory(const PageDirectory &) = delete;
    PageDirectory &operator=(const PageDirectory &) = delete;
    ~PageDirectory();

private:
    // One statement, prepared on first use, and the column layout of its
    // results.
    struct Statement
    {
        QString sql;
        std::optional<QSqlQuery> query;
        std::unique_ptr<Record::Layout> layout;
    };

    PageDirectory() = default;
    // Reads the pages; false when they do not fit a directory.
    bool load(const QUuid &collection);
    static bool passes(const Page &page, int mood, bool exterior);
    // Runs the statement with one bound id, preparing it again once when a
    // closed connection dropped it; false when it fails.
    bool run(Statement &statement, qint64 id);

    QString m_databasePath;
    qint64 m_dbId = -1;
    Platform::FileStamp m_stamp;
    bool m_usable = false;
    QString m_connection;
    QVector<Page> m_pages;       // ascending page index
    QVector<int> m_segmentOrder; // positions by segment, then page index
    Statement m_pageStatement;
    Statement m_rowStatement;
};

} // namespace DB
} // namespace Velmar
