#include "print/SpoolerJob.h"

#include "print/CupsUri.h"

#include <QStringList>
#include <QThread>

#include <algorithm>

#ifdef MARVUTA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace SpoolerTexts {

QString Waiting(const QString& printer, const QString& state) {
    return QStringLiteral("Принтер «%1»: %2").arg(printer, state);
}

QString Failed(const QString& printer, const QString& reason, bool cancelled) {
    QString text = QStringLiteral("Принтер «%1» не надрукував сторінку.").arg(printer);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\rПовідомлення системи друку: %1").arg(reason);
    text += cancelled ? QStringLiteral("\r\rЗавдання знято з черги: пізніше воно не надрукується на іншому "
                                       "аркуші. Перевірте принтер і надрукуйте ще раз.")
                      : QStringLiteral("\r\rЗавдання, можливо, ще в черзі принтера: вилучіть його, перш ніж "
                                       "друкувати ще раз.");
    return text;
}

QString LeftInQueue(const QString& printer) {
    return QStringLiteral("Очікування зупинено. Завдання лишається в черзі принтера «%1» і може ще "
                          "надрукуватися.\r\rПерехід до наступного випускника не виконано.")
        .arg(printer);
}

} // namespace SpoolerTexts

void PollPause::operator()() {
    // 2, 4, 8 ... 50 ms: a poll costs the spooler two short requests.
    QThread::msleep(std::min(50UL, 2UL << std::min(round_, 5)));
    ++round_;
}

#ifdef MARVUTA_HAVE_CUPS

QByteArray CupsPrinterUri(const QString& queue) {
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", queue.toUtf8().constData()) != HTTP_URI_STATUS_OK)
        return {};
    return QByteArray(uri);
}

namespace {

QString Attribute(ipp_t* response, const char* name) {
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    if (!attr)
        return {};
    QStringList values;
    for (int i = 0; i < ippGetCount(attr); ++i)
        if (const char* s = ippGetString(attr, i, nullptr))
            values << QString::fromUtf8(s);
    return values.join(QStringLiteral(", "));
}

int EnumAttribute(ipp_t* response, const char* name) {
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ENUM);
    return attr ? ippGetInteger(attr, 0) : 0;
}

// Reasons that say something to the user.
QString Meaningful(const QString& reasons) {
    QStringList kept = reasons.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    // The states of any job, left standing on a failed one.
    for (const char* plain :
         {"none", "processing-to-stop-point", "job-printing", "job-queued", "job-incoming"})
        kept.removeAll(QLatin1String(plain));
    return kept.join(QStringLiteral(", "));
}

// The scheduler keeps its own reason in its log only.
QString JobEnding(int jobState) {
    switch (jobState) {
    case IPP_JSTATE_CANCELED:
        return QStringLiteral("завдання скасовано під час друку");
    case IPP_JSTATE_STOPPED:
        return QStringLiteral("система друку зупинила завдання");
    default:
        return QStringLiteral("завдання перервано");
    }
}

class CupsJob : public SpoolerJob {
public:
    CupsJob(QString queue, int jobId) : queue_(std::move(queue)), jobId_(jobId) {}

    QString printerName() const override { return queue_; }

    SpoolerStatus poll() override {
        SpoolerStatus status;
        int jobState = 0;
        QString jobMessage, jobReasons;
        {
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         PrinterUri().constData());
            ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
            static const char* const wanted[] = {"job-state", "job-state-reasons",
                                                 "job-printer-state-message"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                          wanted);
            ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
            if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
                ippDelete(response);
                // The spooler no longer knows the job (purged after completion, or restarted):
                // nothing more can be learnt, and nothing says it failed.
                status.phase = SpoolerStatus::Phase::Done;
                return status;
            }
            jobState = EnumAttribute(response, "job-state");
            jobMessage = Attribute(response, "job-printer-state-message");
            jobReasons = Meaningful(Attribute(response, "job-state-reasons"));
            ippDelete(response);
        }
        int printerState = 0;
        QString printerMessage, printerReasons;
        {
            ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         PrinterUri().constData());
            static const char* const wanted[] = {"printer-state", "printer-state-message",
                                                 "printer-state-reasons"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                          wanted);
            if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
                printerState = EnumAttribute(response, "printer-state");
                printerMessage = Attribute(response, "printer-state-message");
                printerReasons = Meaningful(Attribute(response, "printer-state-reasons"));
                ippDelete(response);
            }
        }

        const auto firstOf = [](std::initializer_list<QString> texts) {
            for (const QString& t : texts)
                if (!t.isEmpty())
                    return t;
            return QString();
        };
        switch (jobState) {
        case IPP_JSTATE_COMPLETED:
            status.phase = SpoolerStatus::Phase::Done;
            return status;
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_STOPPED:
            status.phase = SpoolerStatus::Phase::Failed;
            status.jobEnded = jobState != IPP_JSTATE_STOPPED;
            status.begun = true;
            status.reason = firstOf({jobMessage, printerMessage, jobReasons, JobEnding(jobState)});
            return status;
        default:
            break;
        }
        // A backend that fails stops its queue by default, and the job then waits for ever. While
        // the job is still processing, the spooler is yet to put its reason.
        if (printerState == IPP_PSTATE_STOPPED && jobState != IPP_JSTATE_PROCESSING) {
            status.phase = SpoolerStatus::Phase::Failed;
            status.reason =
                firstOf({printerMessage, jobMessage, printerReasons, QStringLiteral("принтер зупинено")});
            return status;
        }
        status.phase = SpoolerStatus::Phase::Waiting;
        status.begun = jobState == IPP_JSTATE_PROCESSING;
        QString state = jobState == IPP_JSTATE_PROCESSING ? QStringLiteral("друкується")
                        : jobState == IPP_JSTATE_HELD ? QStringLiteral("завдання затримано")
                                                      : QStringLiteral("завдання в черзі");
        const QString detail = firstOf({jobMessage, printerMessage});
        if (!detail.isEmpty())
            state += QStringLiteral(" (%1)").arg(detail);
        status.queueState = state;
        return status;
    }

    bool cancel() override {
        const QByteArray queue = queue_.toUtf8();
        const ipp_status_t status = cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId_, 0);
        return status == IPP_STATUS_OK;
    }

private:
    QByteArray PrinterUri() const { return CupsPrinterUri(queue_); }

    QString queue_;
    int jobId_;
};

} // namespace

std::unique_ptr<SpoolerJob> FollowCupsJob(const QString& queue, int jobId) {
    return std::make_unique<CupsJob>(queue, jobId);
}

#else

std::unique_ptr<SpoolerJob> FollowCupsJob(const QString&, int) {
    return nullptr;
}

#endif
