// The flow desk on an SQLite site of 40 flow groups with pictures, two of them with a full
// chart (15 picture buttons, 10 pictures, 14 reports):
//   - opening: creating and showing the desk until it is painted, against creating and
//     showing a plain widget with the same group list, buttons and pictures loaded from
//     the same files;
//   - switching: one group click (old pictures removed, chart and reports read, pictures
//     checked against their files, repaint), against setting the same captions, icons and
//     pictures on the plain widget and repainting it;
//   - an absurd chart: a click on a group of 500 rows with sizes of 2147483647, negative
//     places and a large picture each, against a click on a charted group of normal rows.
// Each figure is a median over repeated runs; the ratios are the targets (opening at most
// 2x, a group switch under 16 ms, the absurd chart under a second).

#include "BenchTiming.h"
#include "FakeLauncher.h"
#include "PluginDeskHost.h"
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/SchemaInstaller.h"
#include "desks/FlowGroupBar.h"
#include "desks/U_FlowDeskMain.h"
#include "platform/ProgramFolder.h"
#include "shell/LookAndFeel.h"
#include "shell/ModuleCatalog.h"
#include "shell/PluginHost.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int GroupCount = 40;
constexpr int ButtonCount = 15;
constexpr int PictureCount = 10;
constexpr int ReportCount = 14;
constexpr int AbsurdRows = 500;
// Odd, so the median of the opening and click samples is their true middle; the switch loop runs
// four times as many, an even 124, where median takes the upper middle.
constexpr int Rounds = 31;
constexpr double OpenTarget = 2.0;
constexpr double SwitchTargetMs = 16.0;
constexpr double AbsurdTargetMs = 1000.0;

// A one-colour picture file's bytes.
QByteArray picture(int seed, QSize size = {64, 48}, const char *format = "BMP")
{
    QImage image(size, QImage::Format_RGB32);
    // The hue follows the seed: seed 3 gives hue 111, seed 10 gives 10. Seeds that differ by a
    // multiple of 360 give the same colour.
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 230));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the image into the byte array through the buffer: BMP by default, to match the .bmp
    // names pictureName gives, and JPEG for the absurd chart's .jpg names.
    image.save(&buffer, format);
    return bytes;
}

QString pictureName(const QString &groupId, int n)
{
    // Relative to the program folder; PlainDesk prefixes it with the folder it was given, so both
    // sides read the same files once a desk has written them.
    return QStringLiteral("image/flow/%1_%2.bmp").arg(groupId).arg(n);
}

// Every row as large as the columns allow or placed far off the canvas, each with a large
// picture of its own; the first rows name the pool buttons.
void fillAbsurdChart(Database &db, const QString &groupId)
{
    // Sizes get INT_MAX and places INT_MAX or -INT_MAX; negating INT_MAX stays within int.
    constexpr int Largest = std::numeric_limits<int>::max();
    QList<QByteArray> pictures;
    // Twelve 640x480 JPEG pictures are made once and shared in turn: row n stores pictures.at(n %
    // 12), so rows 12 and 24 carry the same bytes.
    for (int colour = 0; colour < 12; ++colour)
        pictures.append(picture(colour, {640, 480}, "JPEG"));
    for (int n = 1; n <= AbsurdRows; ++n) {
        // Rows 1 to 15 become speed buttons named flow_bit_1 to flow_bit_15, like the normal
        // chart's; the other 485 are TImage rows. Row 3 gets left -INT_MAX, top INT_MAX and height
        // -INT_MAX; row 4 gets left INT_MAX, top -4 and height INT_MAX.
        const bool button = n <= ButtonCount;
        DbQuery::execute(db,
                         QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemName, itemType, itemCaption,"
                                        " leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId)"
                                        " values (:g, :n, :t, :c, :l, :tp, :w, :h, :pn, :p, 9, 'M01S01')"),
                         {{QStringLiteral("g"), groupId},
                          {QStringLiteral("n"), button ? QStringLiteral("flow_bit_%1").arg(n) : QStringLiteral("huge%1").arg(n)},
                          {QStringLiteral("t"), button ? QStringLiteral("TFlatSpeedButton") : QStringLiteral("TImage")},
                          {QStringLiteral("c"), QStringLiteral("步骤%1").arg(n)},
                          {QStringLiteral("l"), n % 2 ? -Largest : Largest}, {QStringLiteral("tp"), n % 3 ? -n : Largest},
                          {QStringLiteral("w"), Largest}, {QStringLiteral("h"), n % 2 ? Largest : -Largest},
                          {QStringLiteral("pn"), QStringLiteral("image/flow/%1_%2.jpg").arg(groupId).arg(n)},
                          {QStringLiteral("p"), pictures.at(n % pictures.size())}});
    }
}

void fill(Database &db)
{
    // The one user the desk logs in as; its rights are granted row by row below.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, UserName, Valid) values ('u01', 'u01', 'Y')"));
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', 'm', 1)"));
    // Fourteen sub-modules S01 to S14 under M01, each granted to u01 directly, so the catalogue
    // filled for u01 in main holds every report a chart links to.
    for (int n = 1; n <= ReportCount; ++n) {
        const QString sub = QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'));
        DbQuery::execute(db,
                         QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID,"
                                        " FormType, Idx, IsValid) values ('M01', :s, :n, 'x.dll', 1, 0, 1, 1)"),
                         {{QStringLiteral("s"), sub}, {QStringLiteral("n"), QStringLiteral("报表%1").arg(n)}});
        DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', :s)"),
                         {{QStringLiteral("s"), sub}});
    }
    // Forty visible groups fg001 to fg040, each with a hot picture; OrderIdx equals g.
    for (int g = 1; g <= GroupCount; ++g) {
        const QString groupId = QStringLiteral("fg%1").arg(g, 3, 10, QLatin1Char('0'));
        DbQuery::execute(db,
                         QStringLiteral("insert into SY_flowGroup (groupId, flowCaption, OrderIdx, hotPicName, hotPic, Visible)"
                                        " values (:g, :c, :o, :pn, :p, 1)"),
                         {{QStringLiteral("g"), groupId}, {QStringLiteral("c"), QStringLiteral("流程%1").arg(g)},
                          {QStringLiteral("o"), g}, {QStringLiteral("pn"), QString(groupId + QStringLiteral(".bmp"))},
                          {QStringLiteral("p"), picture(g)}});
        // Group fg003 gets the absurd rows and then, through the check below, no normal chart and
        // no reports; fg004 to fg040 get neither.
        if (g == 3)
            fillAbsurdChart(db, groupId);
        if (g > 2)
            continue;
        // Only fg001 and fg002 get the full chart: 15 buttons then 10 pictures on a grid of nine
        // columns 90 apart and rows 80 apart. n = 1 lands at (110, 20), n = 9 at (20, 100), n = 25
        // at (650, 180).
        for (int n = 1; n <= ButtonCount + PictureCount; ++n) {
            const bool button = n <= ButtonCount;
            DbQuery::execute(db,
                             QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemName, itemType, itemCaption,"
                                            " leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId)"
                                            " values (:g, :n, :t, :c, :l, :tp, 73, 65, :pn, :p, 9, 'M01S01')"),
                             {{QStringLiteral("g"), groupId},
                              {QStringLiteral("n"), button ? QStringLiteral("flow_bit_%1").arg(n) : QStringLiteral("pic%1").arg(n)},
                              {QStringLiteral("t"), button ? QStringLiteral("TFlatSpeedButton") : QStringLiteral("TImage")},
                              {QStringLiteral("c"), QStringLiteral("步骤%1").arg(n)},
                              {QStringLiteral("l"), 20 + 90 * (n % 9)}, {QStringLiteral("tp"), 20 + 80 * (n / 9)},
                              {QStringLiteral("pn"), pictureName(groupId, n)}, {QStringLiteral("p"), picture(g * 100 + n)}});
        }
        // Each charted group links the 14 sub-modules with order 1 to 14.
        for (int n = 1; n <= ReportCount; ++n)
            DbQuery::execute(db,
                             QStringLiteral("insert into SY_flowGroup_report_module (groupId, module_id, sub_module_id, order_idx)"
                                            " values (:g, 'M01', :s, :n)"),
                             {{QStringLiteral("g"), groupId}, {QStringLiteral("s"), QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("n"), n}});
    }
}

// The plain widget: a list of the groups with their pictures, the buttons and pictures
// of a chart, the report buttons.
class PlainDesk : public QWidget
{
public:
    // Every child has this widget as parent, so Qt deletes them with it; the two lists keep only
    // pointers for show to update.
    explicit PlainDesk(const QString &folder)
        : m_folder(folder)
    {
        auto *list = new QListWidget(this);
        // The list takes the left 257 pixels; the chart below is the fill's grid moved right to
        // start at 277, 20 pixels clear of it.
        list->setGeometry(0, 0, 257, 700);
        list->setIconSize(QSize(48, 48));
        for (int g = 1; g <= GroupCount; ++g) {
            const QString groupId = QStringLiteral("fg%1").arg(g, 3, 10, QLatin1Char('0'));
            list->addItem(new QListWidgetItem(QIcon(QPixmap(folder + QStringLiteral("/image/flow/") + groupId + QStringLiteral(".bmp"))),
                                              QStringLiteral("流程%1").arg(g)));
        }
        for (int n = 1; n <= ButtonCount + PictureCount; ++n) {
            if (n <= ButtonCount) {
                auto *button = new QToolButton(this);
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                button->setGeometry(277 + 90 * (n % 9), 20 + 80 * (n / 9), 73, 65);
                m_buttons.append(button);
            } else {
                auto *picture = new QLabel(this);
                picture->setGeometry(277 + 90 * (n % 9), 20 + 80 * (n / 9), 73, 65);
                picture->setScaledContents(true);
                m_pictures.append(picture);
            }
        }
        for (int n = 1; n <= ReportCount; ++n) {
            auto *report = new QToolButton(this);
            report->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Report buttons in rows of seven, 160 apart: report 8 starts the second row at (277,
            // 650).
            report->setGeometry(277 + 160 * ((n - 1) % 7), 580 + 70 * ((n - 1) / 7), 155, 40);
            report->setText(QStringLiteral(" 报表%1").arg(n));
            report->show();
        }
        // Loads the first group's pictures at construction, so the timed opening reads the same
        // files as the desk's first chart.
        show("fg001");
    }

    // Hides QWidget::show by name, which is why callers show this widget with QWidget::show().
    // Each call loads every picture from its file again; captions are the same for every group.
    void show(const char *groupId)
    {
        const QString group = QString::fromLatin1(groupId);
        for (int n = 1; n <= ButtonCount + PictureCount; ++n) {
            const QPixmap pixmap(m_folder + u'/' + pictureName(group, n));
            if (n <= ButtonCount) {
                m_buttons.at(n - 1)->setText(QStringLiteral("步骤%1").arg(n));
                m_buttons.at(n - 1)->setIcon(QIcon(pixmap));
            } else {
                // Pictures 16 to 25 go to labels 0 to 9.
                m_pictures.at(n - ButtonCount - 1)->setPixmap(pixmap);
            }
        }
    }

private:
    QString m_folder;
    QList<QToolButton *> m_buttons;
    QList<QLabel *> m_pictures;
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the environment already chose a platform, so no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyLookAndFeel(app);
    DbFolder::setPath(QStringLiteral(PV_SOURCE_DIR "/db"));
    QTemporaryDir dir;
    // Pictures the desk writes land in the temporary folder, the same one PlainDesk reads; the
    // path is cleared again on both ways out of main.
    ProgramFolder::setPath(dir.path());
    try {
        Database db(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("bench.db")),
                    QStringLiteral("bench"));
        db.setCreateIfMissing(true);
        db.open();
        SchemaInstaller::install(db);
        fill(db);

        FakeLauncher launcher(&db);
        launcher.loginContext = {QStringLiteral("u01"), QStringLiteral("u01"), false, false, QString()};
        // Filled for the same user the login names, so the reports linked from the charts resolve.
        ModuleCatalog::fill(db, QStringLiteral("u01"), launcher.catalogue);
        QMdiArea mdiArea;
        QObject receiver;
        PluginHost host(launcher.loginContext, &mdiArea, &receiver);
        PluginDeskHost deskHost(launcher, host);

        // Each call builds, shows and synchronously repaints a desk, so a timing of it covers the
        // first paint. Delete-on-close is off because the returned unique_ptr owns the desk and
        // deletes it.
        auto openDesk = [&] {
            auto desk = std::make_unique<TfrmFlowDeskMain>(launcher, deskHost);
            desk->setAttribute(Qt::WA_DeleteOnClose, false);
            desk->resize(1200, 700);
            desk->show();
            desk->repaint();
            return desk;
        };
        // Writes the pictures once, as the first desk of a site does.
        {
            auto desk = openDesk();
            // Clicks every item, in any bar group, whose curBh is fg001 or fg002, so the pictures
            // of both charts exist on disk before any timed round.
            for (const char *group : {"fg001", "fg002"})
                for (int g = 0; g < desk->groupBar()->groupCount(); ++g)
                    for (QListWidgetItem *item : desk->groupBar()->group(g)->findItems(QStringLiteral("*"), Qt::MatchWildcard))
                        if (FlowGroupBar::curBh(item) == QLatin1String(group))
                            desk->FlowGroupItemClick(item);
        }

        QList<double> plainOpen, deskOpen;
        for (int round = 0; round < Rounds; ++round) {
            // What the last round left for the event loop (deferred deletes) is not timed.
            QApplication::processEvents();
            // The plain widget is built, shown, painted and destroyed inside the timing.
            plainOpen << BenchTiming::timeMs([&] {
                PlainDesk plain(dir.path());
                plain.resize(1200, 700);
                plain.QWidget::show();
                plain.repaint();
            });
            QApplication::processEvents();
            // The desk openDesk returns is dropped inside the lambda, so its destruction is timed
            // too, as the plain widget's is.
            deskOpen << BenchTiming::timeMs([&] { openDesk(); });
        }

        auto desk = openDesk();
        // The two items the switch alternates between, the second and third of the first bar
        // group; the absurd group is taken below as the fourth.
        QListWidgetItem *groups[2] = {desk->groupBar()->group(0)->item(1), desk->groupBar()->group(0)->item(2)};
        PlainDesk plain(dir.path());
        plain.resize(1200, 700);
        plain.QWidget::show();
        QList<double> plainSwitch, deskSwitch;
        // 124 alternating switches, so every timed click changes the shown group instead of
        // repeating one; round 0 shows fg002 on the plain widget and clicks groups[0] on the desk.
        for (int round = 0; round < Rounds * 4; ++round) {
            plainSwitch << BenchTiming::timeMs([&] {
                plain.show(round % 2 ? "fg001" : "fg002");
                plain.repaint();
            });
            deskSwitch << BenchTiming::timeMs([&] {
                desk->FlowGroupItemClick(groups[round % 2]);
                desk->repaint();
            });
        }

        // The first click also writes the absurd chart's pictures out.
        QListWidgetItem *absurd = desk->groupBar()->group(0)->item(3);
        // Timed once and kept out of the medians, since this click also writes the absurd pictures
        // to disk.
        const double absurdFirstMs = BenchTiming::timeMs([&] {
            desk->FlowGroupItemClick(absurd);
            desk->repaint();
        });
        QList<double> normalClick, absurdClick;
        // Normal and absurd clicks alternate, so every absurd click replaces a normal chart rather
        // than redrawing itself.
        for (int round = 0; round < Rounds; ++round) {
            normalClick << BenchTiming::timeMs([&] {
                desk->FlowGroupItemClick(groups[0]);
                desk->repaint();
            });
            absurdClick << BenchTiming::timeMs([&] {
                desk->FlowGroupItemClick(absurd);
                desk->repaint();
            });
        }

        const double open = BenchTiming::median(deskOpen);
        const double openBase = BenchTiming::median(plainOpen);
        const double change = BenchTiming::median(deskSwitch);
        const double changeBase = BenchTiming::median(plainSwitch);
        // A ratio above 2 prints MISSED; 30 ms against 12 ms gives 2.50.
        std::printf("flow desk open, %d groups and a chart of %d buttons and %d pictures: median %.2f ms;"
                    " plain widget %.2f ms; ratio %.2f (target <= %.0f: %s)\n",
                    GroupCount, ButtonCount, PictureCount, open, openBase, open / openBase, OpenTarget,
                    open / openBase <= OpenTarget ? "met" : "MISSED");
        std::printf("flow desk group switch with pictures: median %.2f ms (target < %.0f ms: %s);"
                    " plain widget %.2f ms; ratio %.2f\n",
                    change, SwitchTargetMs, change < SwitchTargetMs ? "met" : "MISSED", changeBase, change / changeBase);
        // Medians of the 31 alternating clicks; the ratio shows how much slower the 500-row chart
        // is than the 25-row one.
        const double absurdMs = BenchTiming::median(absurdClick);
        const double normalMs = BenchTiming::median(normalClick);
        std::printf("flow desk group of %d absurd rows (sizes of 2147483647, places off the canvas, a 640x480 picture"
                    " each): median %.2f ms (target < %.0f ms: %s), first click writing the pictures %.2f ms;"
                    " group of %d normal rows %.2f ms; ratio %.2f\n",
                    AbsurdRows, absurdMs, AbsurdTargetMs, absurdMs < AbsurdTargetMs ? "met" : "MISSED", absurdFirstMs,
                    ButtonCount + PictureCount, normalMs, absurdMs / normalMs);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_flowdesk: %s\n", error.what());
        // Clears the program folder path before returning, as on success, while the temporary
        // folder still exists.
        ProgramFolder::setPath(QString());
        return 1;
    }
    ProgramFolder::setPath(QString());
    return 0;
}
