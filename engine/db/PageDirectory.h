#pragma once

#include "ColorPage.h"
#include "Enums.h"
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
// pages. A directory is read once per collection and file state, and keeps
// the prepared statements that read one page and its rows.
//
// Every use first asks the collection's connection for SQLite's data
// version, which changes exactly when the file's content seen through that
// connection changed (a commit from anywhere, or the file rewritten under
// it); the directory is then read again. A file replaced by a new one under
// the same name is not seen by the open connection, so neither matters.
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
    // While off, of() gives null and every look-up runs its SQL; for
    // holding the two ways up against each other.
    static void setEnabled(bool enabled);
    // How many directories were read since the process started.
    static int buildCount();
    // The revision of the collection's directory, opening the collection
    // when needed; 0 when there is none.
    static int revisionOf(const QUuid &collection);

    // Tells one reading of the pages from any other in this process.
    int revision() const { return m_revision; }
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
    // the navigation queries read it; false when a statement fails. The
    // pages read last are kept: the cards, the schemes and the tab pages
    // ask for the same few pages at every paint.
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
    enum class Run { Failed, Ran, RanAfterPreparingAgain };

    PageDirectory() = default;
    // Reads the data version and the pages; false when they do not fit a
    // directory.
    bool load(const QUuid &collection);
    // The connection's data version; false when it cannot be told, or the
    // connection was closed since the last look (and so may have missed a
    // change).
    bool readVersion(qint64 &version);
    static bool passes(const Page &page, int mood, bool exterior);
    // Runs the statement, with the id bound when given. A connection closed
    // since the last run has dropped the prepared statement: it is prepared
    // again once.
    Run run(Statement &statement, std::optional<qint64> id = std::nullopt);

    QString m_databasePath;
    qint64 m_dbId = -1;
    QString m_connection;
    qint64 m_version = -1;
    int m_revision = 0;
    bool m_usable = false;
    QVector<Page> m_pages;       // ascending page index
    QVector<int> m_segmentOrder; // positions by segment, then page index
    struct KeptPage
    {
        int position = -1;
        bool withRows = false;
        ColorPage page;
    };
    QVector<KeptPage> m_kept; // most recently read first
    Statement m_versionStatement;
    Statement m_pageStatement;
    Statement m_rowStatement;
};

} // namespace DB
} // namespace Velmar
