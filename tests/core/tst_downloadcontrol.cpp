#include "core/base/TextFile.h"
#include "core/net/DownloadControl.h"
#include "core/net/HeldBytesBudget.h"
#include "core/thumbs/SlotFetcher.h"

#include "support/Fixtures.h"
#include "support/LoopbackServer.h"
#include "support/Routes.h"
#include "support/TestFiles.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace tavimo;
using namespace tavimo::test;
using namespace std::chrono_literals;

using Flavour = DownloadControl::Flavour;
Q_DECLARE_METATYPE(tavimo::DownloadControl::Flavour)

namespace {

struct Progress {
    QString key;
    qint64 total, done;
};

// Every ready or failed signal as "kind key state", the state being what a
// handler finds when it runs: DownloadBuffer, or the picture's width.
struct Recorder : QObject {
    Recorder(DownloadContext &context, DownloadControl &control) {
        const auto note = [=, this, &context, &control](bool ready, const QString &key) {
            outcomes.append(QString("%1 %2 %3")
                                .arg(ready ? "ready" : "failed", key,
                                     control.flavour() == Flavour::Picture
                                         ? QString::number(control.Picture().width())
                                         : QString(context.DownloadBuffer)));
            if (ready ? onReady : onFailed)
                (ready ? onReady : onFailed)(key);
        };
        connect(&control, &DownloadControl::ready, this,
                [this, note](const QString &key, const QByteArray &bytes) {
                    received[key] = bytes;
                    note(true, key);
                });
        connect(&control, &DownloadControl::failed, this,
                [note](const QString &key) { note(false, key); });
        connect(&control, &DownloadControl::progress, this,
                [this](const QString &key, qint64 total, qint64 done) {
                    progress.append({key, total, done});
                });
    }
    QStringList outcomes;
    QMap<QString, QByteArray> received; // what each ready signal carried
    QList<Progress> progress;
    std::function<void(const QString &)> onReady, onFailed;
};

Route body(const QByteArray &bytes, int delayMs = 0, int status = 200) {
    Route route;
    route.body = bytes;
    route.delayMs = delayMs;
    route.status = status;
    return route;
}

// Every slot below 30 of the owner's number fits, except those it drops.
struct Owner final : KeyOwner {
    int number = 5;
    QSet<int> dropped;
    int ownerNumber() const override { return number; }
    AnswerFit fitCheck(const CheckKey &key, const std::optional<SlotRequest> &) const override {
        return fit(key.slot, -1);
    }
    AnswerFit fitPicture(const PictureKey &key, const std::optional<SlotRequest> &) const override {
        return key.page == number ? fit(key.slot, key.site.value_or(-1)) : AnswerFit{};
    }
    AnswerFit fit(int slot, int site) const {
        if (slot >= 30)
            return {};
        if (dropped.contains(slot))
            return {slot, std::nullopt};
        return {slot, SlotTarget{slot, site}};
    }
};

// The slot fetcher's signals as "what slot detail".
struct FetcherLog : QObject {
    explicit FetcherLog(SlotFetcher &f) {
        connect(&f, &SlotFetcher::pictureReady, this, [this](const SlotTarget &t, QByteArray b) {
            lines << QString("ready %1 %2 %3").arg(t.slot).arg(t.site).arg(QString(b));
        });
        connect(&f, &SlotFetcher::pictureFailed, this,
                [this](const SlotTarget &t) { lines << QString("failed %1").arg(t.slot); });
        connect(&f, &SlotFetcher::answerDropped, this,
                [this](int slot) { lines << QString("dropped %1").arg(slot); });
        connect(&f, &SlotFetcher::checkPictureReady, this, [this](const SlotTarget &t, QSize s) {
            lines << QString("check %1 %2x%3").arg(t.slot).arg(s.width()).arg(s.height());
        });
        connect(&f, &SlotFetcher::checkPictureMissing, this,
                [this](const SlotTarget &t) { lines << QString("missing %1").arg(t.slot); });
        connect(&f, &SlotFetcher::passEnded, this, [this] { lines << "end"; });
    }
    QStringList lines;
};

// A certificate for 127.0.0.1 that no authority signed, made for these tests alone.
const char kSelfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUUzTx4p4pYVw7elHMcFTNj92OPYAwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwNzA3MjgzMloYDzIxMjYxMTEz
MDcyODMyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAT7wCJzWwKQsEJv+j9nYMarZL+z+wKpFJOc8PG70Soc4BzRnQl0sDcT
lbU4rU2m2IiZSafX1nThnpvymYoErgkyo2QwYjAdBgNVHQ4EFgQUYeUduBhDoouP
UE08lt++r4+mCOowHwYDVR0jBBgwFoAUYeUduBhDoouPUE08lt++r4+mCOowDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
IGXOUGvfZCOjUGmM3+QHl+T+cQyVgBcNVkOgXwebDcqNAiBA66hFpI/NQ4SwwV9j
6LQW+8866ajJ+Omg/nX1qEnFrg==
-----END CERTIFICATE-----)";
const char kSelfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgQjwxJsYWM8pl11Vt
MDPaZtdyrALb0ODBNg8lfaG6JBWhRANCAAT7wCJzWwKQsEJv+j9nYMarZL+z+wKp
FJOc8PG70Soc4BzRnQl0sDcTlbU4rU2m2IiZSafX1nThnpvymYoErgky
-----END PRIVATE KEY-----)";

// Long enough for any event still on its way to have arrived.
void settle() {
    QTest::qWait(400);
}

} // namespace

// The keyed downloads against the loopback server; the slot fetcher on top of them, under a key
// owner as a gallery would be one; and the test tools themselves.
class DownloadControlTest : public QObject {
    Q_OBJECT

    LoopbackServer server;
    std::unique_ptr<DownloadContext> context;
    QTemporaryDir spillFolder;
    QString url(const QString &path) const { return server.url(path).toString(); }

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init() {
        server.clearRoutes();
        server.clearRequests();
        context = std::make_unique<DownloadContext>();
        context->setTransferTimeout(2s);
        context->setSpillFolder(spillFolder.path());
    }

    // Five hops are followed, a sixth is a failure; https never hands over to
    // http (nothing on the loopback speaks TLS, so the request's policy is checked).
    void redirects_data() {
        QTest::addColumn<int>("hops");
        QTest::newRow("5 redirects") << 5;
        QTest::newRow("6 redirects") << 6;
    }
    void redirects() {
        QFETCH(int, hops);
        for (int hop = 0; hop < hops; ++hop) {
            Route route = body({}, 0, 302);
            route.headers.append({"Location", QString("/hop%1").arg(hop + 1).toLatin1()});
            server.setRoute(QString("/hop%1").arg(hop), route);
        }
        server.setRoute(QString("/hop%1").arg(hops), body("arrived"));
        context->DownloadBuffer = "before";
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        control.DownloadFile(url("/hop0"), "1");
        QTRY_COMPARE(recorder.outcomes.size(), 1);
        QCOMPARE(recorder.outcomes.first(),
                 hops <= DownloadContext::MaxRedirects ? "ready 1 arrived" : "failed 1 before");
        if (hops > DownloadContext::MaxRedirects)
            QCOMPARE(control.failureReason(), "too many redirects");
        const QNetworkRequest request = context->request(QUrl("https://127.0.0.1/x"));
        QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::NoLessSafeRedirectPolicy));
    }

    // The older read of "1" would end last; "1" and "11" share digits.
    void sameKeyTwiceRaisesOnlyTheNewerRead() {
        server.setRoute("/old", body("old", 300));
        server.setRoute("/one", body("one", 150));
        server.setRoute("/eleven", body("eleven", 50));
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        control.DownloadFile(url("/old"), "1");
        control.DownloadFile(url("/eleven"), "11");
        control.DownloadFile(url("/one"), "1");
        QCOMPARE(control.pendingCount(), 2);
        QTRY_COMPARE(recorder.outcomes.size(), 2);
        settle();
        QCOMPARE(recorder.outcomes, QStringList({"ready 11 eleven", "ready 1 one"}));
        QCOMPARE(context->DownloadBuffer, "one");
    }

    // A handler that reads its bytes late finds its own answer, not the
    // buffer of whichever download completed after it.
    void readyCarriesTheAnswersOwnBytes_data() {
        QTest::addColumn<Flavour>("flavour");
        QTest::newRow("bytes") << Flavour::Bytes;
        QTest::newRow("text") << Flavour::Text;
        QTest::newRow("picture") << Flavour::Picture;
    }
    void readyCarriesTheAnswersOwnBytes() {
        QFETCH(Flavour, flavour);
        const bool isPicture = flavour == Flavour::Picture;
        const QByteArray first = isPicture ? pngBytes(QSize(5, 1)) : "first";
        const QByteArray second = isPicture ? pngBytes(QSize(9, 2)) : "second";
        server.setRoute("/first", body(first));
        server.setRoute("/second", body(second, 150));
        DownloadControl control(*context, flavour);
        Recorder recorder(*context, control);
        auto get = isPicture ? &DownloadControl::DownloadPicture : &DownloadControl::DownloadFile;
        (control.*get)(url("/first"), "1");
        (control.*get)(url("/second"), "2");
        QTRY_COMPARE(recorder.outcomes.size(), 2);
        QCOMPARE(recorder.received.value("1"), first);
        QCOMPARE(recorder.received.value("2"), second);
        QCOMPARE(context->DownloadBuffer, isPicture ? QByteArray() : second);
    }

    void handlerMayRequestTheSameKeyAgain_data() {
        QTest::addColumn<bool>("fromFailure");
        QTest::newRow("from the ready handler") << false;
        QTest::newRow("from the failure handler") << true;
    }
    void handlerMayRequestTheSameKeyAgain() {
        QFETCH(bool, fromFailure);
        server.setRoute("/first", body("first", 0, fromFailure ? 404 : 200));
        server.setRoute("/again", body("again"));
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        bool pendingInHandler = true;
        (fromFailure ? recorder.onFailed : recorder.onReady) = [&](const QString &key) {
            if (recorder.outcomes.size() == 1) {
                pendingInHandler = control.isPending(key);
                control.DownloadFile(url("/again"), key);
            }
        };
        control.DownloadFile(url("/first"), "7");
        QTRY_COMPARE(recorder.outcomes.size(), 2);
        settle();
        QVERIFY(!pendingInHandler);
        QCOMPARE(recorder.outcomes,
                 QStringList({fromFailure ? "failed 7 " : "ready 7 first", "ready 7 again"}));
        QCOMPARE(server.requestCount("/again"), 1);
    }

    void failureLeavesEarlierResultsAlone_data() {
        QTest::addColumn<Flavour>("flavour");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        const QString tooLarge = "answer larger than 4096 bytes";
        const QString notAddress = "not a web address";
        QTest::newRow("404") << Flavour::Bytes << "404"
                             << "HTTP status 404 Not Found";
        QTest::newRow("closed port") << Flavour::Bytes << "closed port"
                                     << "connection refused";
        QTest::newRow("server hangs up") << Flavour::Text << "hang up"
                                         << "connection closed by the server";
        QTest::newRow("timeout") << Flavour::Bytes << "stall"
                                 << "no data for 0.3 s";
        QTest::newRow("trickle past the deadline") << Flavour::Text << "trickle"
                                                   << "not complete after 0.8 s";
        QTest::newRow("announced body over the cap") << Flavour::Bytes << "large" << tooLarge;
        QTest::newRow("unannounced body over the cap")
            << Flavour::Text << "large, no length" << tooLarge;
        QTest::newRow("garbage picture") << Flavour::Picture << "garbage"
                                         << "not a picture";
        QTest::newRow("truncated picture") << Flavour::Picture << "truncated"
                                           << "not a picture";
        QTest::newRow("empty address") << Flavour::Bytes << "address:" << notAddress;
        QTest::newRow("address without scheme")
            << Flavour::Text << "address:127.0.0.1/x.jpg" << notAddress;
        QTest::newRow("file address")
            << Flavour::Picture << "address:file:///etc/hostname" << notAddress;
        QTest::newRow("bad port") << Flavour::Bytes << "address:http://127.0.0.1:99999/x.jpg"
                                  << notAddress;
        QTest::newRow("no room for a large answer past the budget")
            << Flavour::Bytes << "full disk"
            << "no room to hold the answer (%1: File too large; %2: File too large)";
    }
    // A failure is raised after the request returned, never inside it, and says why; a read
    // replaced before its failure is due is not heard of.
    void failureLeavesEarlierResultsAlone() {
        QFETCH(Flavour, flavour);
        QFETCH(QString, failure);
        context->setTransferTimeout(300ms);
        context->setReadDeadline(800ms);
        context->setTextReadDeadline(800ms);
        context->setBodyCap(4096);
        Route route =
            body("<html>no picture here</html>", 0, failure.toInt() ? failure.toInt() : 200);
        route.closeWithoutAnswer = failure == "hang up";
        route.stall = failure == "stall";
        if (failure.startsWith("large")) {
            route.body = QByteArray(5000, 'x');
            route.sendLength = !failure.endsWith("no length");
            route.trickleChunk = 1000;
            route.trickleIntervalMs = 10;
        } else if (failure == "truncated") {
            route.body = jpegBytes(QSize(40, 30)).left(400);
        } else if (failure == "trickle") {
            // Never idle as long as the transfer timeout, and never done.
            route.body = QByteArray(200, 't');
            route.trickleChunk = 1;
            route.trickleIntervalMs = 100;
        }
        std::optional<FileSizeLimit> fullDisk;
        if (failure == "full disk") {
            route.body = QByteArray(DownloadContext::MemoryAllowancePerRead + 3000, 'f');
            context->setBodyCap(2 * route.body.size());
            context->setHeldBytesBudget(1024);
            fullDisk.emplace(1000);
        }
        server.setRoute("/x", route);
        const bool isPicture = flavour == Flavour::Picture;
        server.setRoute("/good", body(isPicture ? pngBytes(QSize(7, 3)) : "good"));
        DownloadControl control(*context, flavour);
        Recorder recorder(*context, control);
        auto get = isPicture ? &DownloadControl::DownloadPicture : &DownloadControl::DownloadFile;
        (control.*get)(url("/good"), "0");
        QTRY_COMPARE(recorder.outcomes.size(), 1);

        QString target = url("/x");
        if (failure == "closed port") {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            target = QString("http://127.0.0.1:%1/x").arg(probe.serverPort());
            probe.close();
        } else if (failure.startsWith("address:")) {
            target = failure.mid(8);
        }
        (control.*get)(target, "1");
        QCOMPARE(recorder.outcomes.size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 2, 5000);
        const QString kept = isPicture ? "7" : "good";
        QCOMPARE(recorder.outcomes, QStringList({"ready 0 " + kept, "failed 1 " + kept}));
        QFETCH(QString, reason);
        if (failure == "full disk")
            reason = reason.arg(spillFolder.path(), QDir::tempPath());
        QCOMPARE(control.failureReason(), reason);
        QCOMPARE(context->DownloadBuffer, isPicture ? QByteArray() : "good");

        (control.*get)(target, "2");
        (control.*get)(url("/good"), "2");
        QTRY_COMPARE(recorder.outcomes.size(), 3);
        settle(); // no late word of "1", nor of the replaced "2"
        QCOMPARE(recorder.outcomes,
                 QStringList({"ready 0 " + kept, "failed 1 " + kept, "ready 2 " + kept}));
        // A cache on our side would have answered the second read of /good without the server.
        QCOMPARE(server.requestCount("/good"), 2);
        const RecordedRequest first = server.requests().first();
        QCOMPARE(first.headers.value("cache-control"), "no-cache");
        QVERIFY(first.headers.value("user-agent").startsWith("Tavimo/"));
    }

    // Only a certificate the system trusts is accepted, and a refused one is named.
    void anUntrustedCertificateIsNamed() {
        QSslServer tls;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(kSelfSignedCertificate));
        configuration.setPrivateKey(QSslKey(kSelfSignedKey, QSsl::Ec));
        tls.setSslConfiguration(configuration);
        QVERIFY(tls.listen(QHostAddress::LocalHost));
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        control.DownloadFile(QString("https://127.0.0.1:%1/image1.jpg").arg(tls.serverPort()), "1");
        QTRY_COMPARE(recorder.outcomes.size(), 1);
        QVERIFY(recorder.outcomes.first().startsWith("failed 1"));
        QVERIFY2(control.failureReason().contains("certificate self-signed"),
                 qPrintable(control.failureReason()));
    }

    // Also: a slow but steady transfer outlasting the timeout is no timeout.
    void progress_data() {
        QTest::addColumn<bool>("sendLength");
        QTest::newRow("with length") << true;
        QTest::newRow("without length") << false;
    }
    void progress() {
        QFETCH(bool, sendLength);
        const qint64 announced = sendLength ? 3000 : 0;
        Route route = body(QByteArray(3000, 'p'));
        route.sendLength = sendLength;
        // Spaced wider than the network layer's own throttle of progress reports.
        route.trickleChunk = 750;
        route.trickleIntervalMs = 200;
        server.setRoute("/p", route);
        context->setTransferTimeout(450ms);
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        control.DownloadFile(url("/p"), "1105");

        QTRY_COMPARE(recorder.outcomes.size(), 1);
        QCOMPARE(recorder.outcomes[0], "ready 1105 " + QString(3000, 'p'));
        const QList<Progress> &progress = recorder.progress;
        // An unannounced body closes with one report whose total is what arrived.
        QVERIFY(progress.size() >= 2);
        QVERIFY(progress.first().done < 3000);
        for (const Progress &report : progress.first(progress.size() - 1)) {
            QCOMPARE(report.key, "1105");
            QCOMPARE(report.total, announced);
        }
        QCOMPARE(progress.last().done, 3000);
        QVERIFY(progress.last().total == announced || progress.last().total == 3000);
    }

    // Answers without end are stopped where their bytes arrive, though the window's thread is
    // busy meanwhile: the network layer holds no more than a buffer of each, so the server
    // hands over little more than the cap (and what a connection holds) before a read ends.
    // The reads take turns with the memory their bodies may hold: one goes past the budget to
    // its cap, the others wait, and a small answer among them still arrives. A control that
    // keeps the head of a text delivers the head, saying it was cut.
    void endlessAnswersStopAtTheCapWithinTheBudget() {
        Route endless = body(QByteArray(64 * 1024, 'e'));
        endless.endless = true;
        server.setRoute("/endless", endless);
        server.setRoute("/small", body(QByteArray(300 * 1024, 's')));
        constexpr qint64 cap = 1024 * 1024;
        constexpr qint64 budget = 512 * 1024;
        context->setBodyCap(cap);
        context->setHeldBytesBudget(budget);
        DownloadControl pictures(*context, Flavour::Bytes);
        DownloadControl texts(*context, Flavour::Text);
        texts.setBodyCap(cap, DownloadControl::OverCap::KeepHead);
        Recorder picturesSeen(*context, pictures);
        Recorder textsSeen(*context, texts);
        bool cutInHandler = false;
        textsSeen.onReady = [&](const QString &) { cutInHandler |= texts.answerCut(); };
        qint64 mostHeld = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this,
                [&] { mostHeld = qMax(mostHeld, context->heldBytes()); });
        watch.start(0);
        const qint64 sentBefore = server.bytesSent();
        for (int k = 0; k < 3; ++k)
            pictures.DownloadFile(url("/endless"), QString::number(k));
        texts.DownloadFile(url("/endless"), "3");
        texts.DownloadFile(url("/small"), "4");
        QTRY_VERIFY(server.bytesSent() > sentBefore);
        QThread::msleep(500); // the window is busy: nothing on its thread takes the bytes
        QTRY_COMPARE_WITH_TIMEOUT(picturesSeen.outcomes.size() + textsSeen.outcomes.size(), 5,
                                  10000);
        // Both ends of a loopback connection may buffer a few megabytes; an unbounded reader
        // takes hundreds in the half second.
        const qint64 sent = server.bytesSent() - sentBefore;
        QVERIFY2(sent < 4 * cap + 48 * 1024 * 1024, qPrintable(QString::number(sent)));
        // (The outcomes end in whatever DownloadBuffer holds when they come.)
        QStringList heads;
        for (const QString &outcome : picturesSeen.outcomes + textsSeen.outcomes)
            heads.append(outcome.left(8));
        heads.sort();
        QCOMPARE(heads, QStringList({"failed 0", "failed 1", "failed 2", "ready 3 ", "ready 4 "}));
        QCOMPARE(pictures.failureReason(), "answer larger than 1048576 bytes");
        QCOMPARE(textsSeen.received.value("3"), QByteArray(cap, 'e'));
        QVERIFY(cutInHandler && !texts.answerCut());
        QCOMPARE(textsSeen.received.value("4"), QByteArray(300 * 1024, 's'));
        QVERIFY2(mostHeld <= budget + cap + 1, qPrintable(QString::number(mostHeld)));
        QCOMPARE(context->heldBytes(), 0);
        // Every endless answer's connection is closed; the small answer's is kept for the next.
        QTRY_COMPARE(server.openConnections(), 1);
    }

    // Room is taken only where there is room, and what is given back is there again.
    void heldBytesBudget_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("steps"); // +n: hold n bytes, -n: release them
        QTest::addColumn<QString>("taken");
        QTest::addColumn<qint64>("held");
        QTest::newRow("up to the limit") << qint64(100) << "+60 +40"
                                         << "yes yes" << qint64(100);
        QTest::newRow("a byte past it takes nothing") << qint64(100) << "+60 +41"
                                                      << "yes no" << qint64(60);
        QTest::newRow("room given back") << qint64(100) << "+60 +41 -60 +41"
                                         << "yes no - yes" << qint64(41);
        QTest::newRow("no limit") << qint64(0) << "+5000000000 +1"
                                  << "yes yes" << qint64(5000000001);
    }
    void heldBytesBudget() {
        QFETCH(qint64, limit);
        QFETCH(QString, steps);
        HeldBytesBudget budget(limit);
        QStringList taken;
        for (const QString &step : steps.split(' ')) {
            const qint64 bytes = step.mid(1).toLongLong();
            if (step.startsWith('-')) {
                budget.release(bytes);
                taken << "-";
            } else {
                taken << (budget.hold(bytes) ? "yes" : "no");
            }
        }
        QTEST(taken.join(' '), "taken");
        QTEST(budget.held(), "held");
    }

    // A slow site is asked first and its answer alone passes the budget; large pictures come
    // from servers that go no faster than they are read, one of them dropping a connection it
    // could not write to for half a second. Each large picture arrives in about the time its
    // server takes, never behind the slow one, and memory stays within the budget.
    void largeAnswersNeverWaitBehindASlowOne_data() {
        QTest::addColumn<bool>("serverDrops");
        QTest::newRow("within their deadline") << false;
        QTest::newRow("before their server drops them") << true;
    }
    void largeAnswersNeverWaitBehindASlowOne() {
        QFETCH(bool, serverDrops);
        constexpr qint64 budget = 64 * 1024;
        context->setHeldBytesBudget(budget);
        context->setReadDeadline(serverDrops ? 10s : 2s);
        Route slow = body(QByteArray(400 * 1024, 's'));
        slow.trickleChunk = 100 * 1024;
        slow.trickleIntervalMs = 1000;
        server.setRoute("/slow/image1.jpg", slow);
        Route large;
        large.delayMs = 300; // the slow answer has passed the budget by then
        large.paced = true;
        if (serverDrops) {
            large.dropWhenStalledMs = 500;
        } else {
            large.trickleChunk = 64 * 1024;
            large.trickleIntervalMs = 50;
        }
        const qsizetype size = serverDrops ? 4 * 1024 * 1024 : 512 * 1024;
        const int sendMs = large.delayMs + (serverDrops ? 0 : int(size / 1024 / 64) * 50);
        for (int k = 1; k <= 4; ++k) {
            large.body = QByteArray(size, char('0' + k));
            server.setRoute(QString("/large%1/image1.jpg").arg(k), large);
        }
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        QMap<QString, qint64> arrivedMs;
        QElapsedTimer clock;
        clock.start();
        recorder.onReady = [&](const QString &key) { arrivedMs[key] = clock.elapsed(); };
        qint64 mostHeld = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this,
                [&] { mostHeld = qMax(mostHeld, context->heldBytes()); });
        watch.start(0);
        control.DownloadFile(url("/slow/image1.jpg"), "0");
        for (int k = 1; k <= 4; ++k)
            control.DownloadFile(url(QString("/large%1/image1.jpg").arg(k)), QString::number(k));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 5, 15000);
        for (int k = 1; k <= 4; ++k) {
            const QString key = QString::number(k);
            QCOMPARE(recorder.received.value(key), QByteArray(size, char('0' + k)));
            // (A dropped connection has no time of its own to keep.)
            QVERIFY2(
                serverDrops || arrivedMs.value(key) < sendMs + 1500,
                qPrintable(QString("%1 arrived after %2 ms").arg(k).arg(arrivedMs.value(key))));
        }
        // Within its deadline the slow answer arrives too.
        if (serverDrops)
            QCOMPARE(recorder.received.value("0"), slow.body);
        QVERIFY2(mostHeld <= budget, qPrintable(QString::number(mostHeld)));
        QCOMPARE(context->heldBytes(), 0);
        // The answers held on disk leave nothing there.
        QVERIFY(
            QDir(spillFolder.path())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // The spill folder on a full disk of its own, and the budget held by other reads: a
    // picture of ordinary size is held in memory all the same, and a large one moves on to
    // the temporary folder, failing only when that is full too, naming both.
    void aFullSpillFolderFailsNoReadThatFitsElsewhere_data() {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("large");
        QTest::newRow("temporary folder with room") << "room"
                                                    << "large whole";
        QTest::newRow("temporary folder full too")
            << "full"
            << "large failed: no room to hold the answer (%1/cache/tavimo: %2; %1/temp: %2)";
    }
    void aFullSpillFolderFailsNoReadThatFitsElsewhere() {
        QFETCH(QString, temp);
        QFETCH(QString, large);
        QTemporaryDir folder;
        QProcess helper;
        helper.start(TAVIMO_SPILLHELPER_PATH, {"full-spill", folder.path(), temp});
        QVERIFY(helper.waitForFinished(30000));
        if (helper.exitCode() == 77)
            QSKIP("this system lets no test mount a tmpfs");
        QCOMPARE(helper.exitCode(), 0);
        QStringList lines = QString(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines,
                 QStringList({large.arg(folder.path(), qt_error_string(ENOSPC)), "small whole"}));
    }

    // A site that fails alike on every pass is named once at the warning level; another
    // reason, another site, or the same failure after an answer that worked is named again.
    void failuresAreLoggedOncePerSiteAndReason() {
        server.setRoute("/site/gone.jpg", body("gone", 0, 404));
        server.setRoute("/site/also.jpg", body("gone", 0, 404));
        server.setRoute("/site/broken.jpg", body("broken", 0, 500));
        server.setRoute("/site/stalls.jpg", stalledRoute());
        server.setRoute("/site/fine.jpg", body("fine"));
        server.setRoute("/other/gone.jpg", body("gone", 0, 404));
        const auto expect = [this](const QString &path, const QString &reason) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("download of " + url(path) + " failed: " + reason));
        };
        expect("/site/gone.jpg", "HTTP status 404 Not Found");
        expect("/site/broken.jpg", "HTTP status 500 Internal Server Error");
        expect("/site/stalls.jpg", "no data for 0.3 s");
        expect("/site/gone.jpg", "HTTP status 404 Not Found");
        expect("/other/gone.jpg", "HTTP status 404 Not Found");
        QTest::failOnWarning(QRegularExpression("^download of "));
        context->setTransferTimeout(300ms);
        DownloadControl control(*context, Flavour::Bytes);
        Recorder recorder(*context, control);
        int asked = 0;
        // Two reasons taking turns, as a missing check picture and a stalled picture do.
        for (const char *path : {"/site/gone.jpg", "/site/stalls.jpg", "/site/gone.jpg",
                                 "/site/stalls.jpg", "/site/also.jpg", "/site/broken.jpg",
                                 "/site/fine.jpg", "/site/gone.jpg", "/other/gone.jpg"}) {
            control.DownloadFile(url(path), "1");
            ++asked;
            QTRY_COMPARE(recorder.outcomes.size(), asked);
        }
    }

    void droppingReadsRaisesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("destroying the control") << "destroy";
        QTest::newRow("cancelAll") << "cancel";
        QTest::newRow("destroyed by its first handler") << "in handler";
    }
    void droppingReadsRaisesNothing() {
        QFETCH(QString, how);
        const bool inHandler = how == "in handler";
        server.setRoute("/slow", body("slow", 200));
        server.setRoute("/fast", body("fast"));
        auto control = std::make_unique<DownloadControl>(*context, Flavour::Bytes);
        Recorder recorder(*context, *control);
        if (inHandler)
            recorder.onReady = [&](const QString &) { control.reset(); };
        for (int slot = 0; slot < 5; ++slot)
            control->DownloadFile(url("/slow"), QString::number(slot));
        // A read that fails at once, or one that completes before the others.
        control->DownloadFile(inHandler ? url("/fast") : "not an address", "9");
        if (how == "destroy")
            control.reset();
        else if (how == "cancel")
            control->cancelAll();
        QTest::qWait(600);
        QVERIFY(inHandler || recorder.progress.isEmpty());
        QCOMPARE(recorder.outcomes, inHandler ? QStringList{"ready 9 fast"} : QStringList());
        QCOMPARE(context->DownloadBuffer, inHandler ? "fast" : QByteArray());
    }

    // ---- The slot fetcher ----------------------------------------------------------------

    // Every slot of a pass counts once however its answer ends, and the pass ends once.
    void everySlotCountsOnceAndThePassEndsOnce() {
        server.setRoute("/ok", body("picture"));
        server.setRoute("/gone", body("gone", 0, 404));
        server.setRoute("/late", body("late", 150));
        Owner owner;
        owner.dropped = {2};
        SlotFetcher fetcher(*context, owner);
        FetcherLog log(fetcher);
        fetcher.startPass({0, 1, 2});
        fetcher.requestPicture(0, 7, url("/ok"), "AB1CD");
        fetcher.requestPicture(1, -1, url("/gone"), "NOAA");
        fetcher.requestPicture(2, 8, url("/ok"), "EF2GH");
        QTRY_VERIFY(log.lines.contains("end"));
        QCOMPARE(log.lines.size(), 4);
        QCOMPARE(log.lines.last(), "end");
        for (const char *line : {"ready 0 7 picture", "failed 1", "dropped 2"})
            QVERIFY2(log.lines.contains(line), line);
        QCOMPARE(fetcher.pass().FinishedCount(), 3);

        // Asked for under owner 5, answered once the owner is 6: none of its business.
        log.lines.clear();
        fetcher.startPass({0});
        fetcher.requestPicture(0, 7, url("/late"), "AB1CD");
        owner.number = 6;
        QTRY_COMPARE(fetcher.pendingCount(), 0);
        QTest::qWait(50);
        QVERIFY(log.lines.isEmpty());
        QCOMPARE(fetcher.pass().FinishedCount(), 0);
    }

    void checkPicturesTellTheirSize() {
        server.setRoute("/check", body(checkPicture(1, 100)));
        server.setRoute("/nocheck", body("gone", 0, 404));
        server.setRoute("/page", body("<html><body>No picture here</body></html>"));
        Owner owner;
        SlotFetcher fetcher(*context, owner);
        FetcherLog log(fetcher);
        fetcher.startPass({3, 4, 5});
        fetcher.requestCheckPicture(3, url("/check"), "AB1CD");
        fetcher.requestCheckPicture(4, url("/nocheck"), "EF2GH");
        // Only the header is read, but a page is still no picture.
        fetcher.requestCheckPicture(5, url("/page"), "IJ3KL");
        QTRY_COMPARE(log.lines.size(), 3);
        QVERIFY(log.lines.contains("check 3 1x100"));
        QVERIFY(log.lines.contains("missing 4"));
        QVERIFY(log.lines.contains("missing 5"));
        // A check picture decides nothing itself: the slots still wait.
        QCOMPARE(fetcher.pass().FinishedCount(), 0);
    }

    // Passes come faster than the transfer timeout, as with a 30 s refresh and a 30 s timeout:
    // each asks for the slot again, as a page load does, and takes over the read still running
    // until it fails; the pass after that asks anew. A server that sends a byte now and then is
    // never idle for the timeout, but its read ends at the deadline all the same.
    void aStalledSiteStillLetsPassesEnd_data() {
        QTest::addColumn<QString>("stalls");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the check picture stalls") << "check"
                                                  << "no data for 0.3 s";
        QTest::newRow("the picture stalls, no check picture") << "picture"
                                                              << "no data for 0.3 s";
        QTest::newRow("the picture trickles, no check picture") << "trickle"
                                                                << "not complete after 0.7 s";
    }
    void aStalledSiteStillLetsPassesEnd() {
        QFETCH(QString, stalls);
        QFETCH(QString, reason);
        const bool checkStalls = stalls == "check";
        Route stall;
        stall.stall = true;
        Route trickle = body(QByteArray(200, 't'));
        trickle.trickleChunk = 1;
        trickle.trickleIntervalMs = 100;
        server.setRoute("/stall/image1.jpg", stalls == "trickle" ? trickle : stall);
        server.setRoute("/stall/checknew.jpg", checkStalls ? stall : body("gone", 0, 404));
        context->setTransferTimeout(300ms);
        context->setReadDeadline(700ms);
        Owner owner;
        SlotFetcher fetcher(*context, owner);
        FetcherLog log(fetcher);
        // The window's road: a missing check picture fetches the picture.
        connect(&fetcher, &SlotFetcher::checkPictureMissing, &fetcher, [&](const SlotTarget &t) {
            fetcher.requestPicture(t.slot, 7, url("/stall/image1.jpg"), "AB1CD");
        });
        int picturesAskedAtFailure = 0;
        QString failureReason;
        connect(&fetcher, &SlotFetcher::pictureFailed, &fetcher, [&] {
            if (picturesAskedAtFailure == 0) {
                picturesAskedAtFailure = server.requestCount("/stall/image1.jpg");
                failureReason = fetcher.failureReason();
            }
        });
        const auto pass = [&] {
            fetcher.startPass({0});
            fetcher.requestCheckPicture(0, url("/stall/checknew.jpg"), "AB1CD");
        };
        QTimer passes;
        connect(&passes, &QTimer::timeout, &fetcher, pass);
        pass();
        passes.start(150);
        QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains("end"), 5000);
        QVERIFY(log.lines.contains("failed 0"));
        // The picture was asked for once and kept until its timeout; then asked for again.
        QCOMPARE(picturesAskedAtFailure, 1);
        QCOMPARE(failureReason, reason);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/stall/image1.jpg") >= 2, 5000);
    }

    // A reload that comes as the running read reaches its deadline (the WX page's reload and
    // the deadline are both three minutes) asks anew instead of keeping a read about to fail.
    void aReadAtItsDeadlineIsAskedAnew() {
        Route trickle = body(QByteArray(400, 't'));
        trickle.trickleChunk = 1;
        trickle.trickleIntervalMs = 50;
        server.setRoute("/wx/image1.jpg", trickle);
        context->setReadDeadline(1000ms);
        Owner owner;
        SlotFetcher fetcher(*context, owner);
        const auto ask = [&] { fetcher.requestPicture(2, -1, url("/wx/image1.jpg"), "NOAA"); };
        ask();
        QTest::qWait(500);
        ask(); // kept
        QCOMPARE(server.requestCount("/wx/image1.jpg"), 1);
        QTest::qWait(475);
        ask(); // due within the margin
        QTRY_COMPARE(server.requestCount("/wx/image1.jpg"), 2);
        fetcher.cancelAll();
    }

    void slotFilesAreWrittenInTheOrderGiven() {
        QTemporaryDir dir;
        Owner owner;
        SlotFetcher fetcher(*context, owner);
        const QString file = dir.filePath("3");
        for (const char *bytes : {"one", "two", "three"})
            fetcher.writeLater(file, bytes);
        fetcher.flush();
        QCOMPARE(readBytes(file), "three");
    }

    // ---- The smoke test of the test tools. (The loopback server is proved by every test above:
    // the progress reports need its trickled bodies, the timeouts its stalled answers.)

    // Started as the demo starts it: serves, writes a data folder that points at itself, and ends
    // cleanly on SIGTERM. Each fault switch has sites of its own, in the list, named at start.
    void simulatorServesUntilSigterm() {
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", home.filePath("xdg-config"));
        environment.insert("XDG_DATA_HOME", home.filePath("xdg-data"));
        process.setProcessEnvironment(environment);
        process.start(TAVIMO_SITESIM_PATH, {"--sstv", "6", "--port", "0", "--home", home.path(),
                                            "--fail-404", "2", "--torn", "1", "--news", "2"});
        QVERIFY(process.waitForStarted(10000));
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        const QString line = QString::fromLatin1(process.readLine()).trimmed();
        const QRegularExpressionMatch match =
            QRegularExpression("^listening on (http://127\\.0\\.0\\.1:[1-9]\\d*)$").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString base = match.captured(1);

        // What it serves, the tests that run it in-process show.
        QCOMPARE(httpGet(QUrl(base + "/sstv/1/checknew.jpg")).status, 200);

        const std::optional<QStringList> list =
            readTextLines(home.filePath("data/tavimo/tavimo.lst"));
        QVERIFY(list && list->size() == 8);
        // Each site at an address of its own, as real sites are (not asked
        // here: the tests speak to 127.0.0.1 alone).
        QUrl site(base + "/sstv/1/image1.jpg");
        site.setHost("127.0.0.2");
        QCOMPARE(list->at(1), site.toString());
        QUrl failing(list->at(7));
        failing.setHost("127.0.0.1");
        QCOMPARE(httpGet(failing).status, 404);
        // Written before the listening line, but through another pipe.
        QString roles;
        QTRY_VERIFY((roles += QString::fromLatin1(process.readAllStandardError()),
                     roles.contains(u"news: ")));
        for (const char *role : {"404: sites 3-4 (", "torn: site 2 (", "news: sites 5-6 ("})
            QVERIFY2(roles.contains(QLatin1String(role)), qPrintable(roles));

        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_MAIN(DownloadControlTest)
#include "tst_downloadcontrol.moc"
