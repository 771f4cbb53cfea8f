#include "print/LeftJobs.h"

#ifdef MARVUTA_HAVE_CUPS

#include "print/CupsUri.h"

#include <cups/cups.h>

namespace {

struct QueuedJob {
    int id = 0;
    int state = 0;
    qint64 created = 0;
    QString name;
};

} // namespace

LeftJobs TakeOutLeftJobs(const QString& printer, const QString& title, const QDateTime& from,
                         const QDateTime& to) {
    LeftJobs left;
    const QByteArray queue = printer.toUtf8();
    const QByteArray uri = CupsPrinterUri(printer);
    if (uri.isEmpty())
        return left;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    // The spooler shows a job's title to its owner only: the face was sent by this same user.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char* const wanted[] = {"job-id", "job-name", "job-state", "time-at-creation"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return left;
    }
    // The jobs come one after another, each its group of attributes, a separator between two.
    std::vector<QueuedJob> jobs(1);
    for (ipp_attribute_t* attr = ippFirstAttribute(response); attr; attr = ippNextAttribute(response)) {
        const char* name = ippGetName(attr);
        if (ippGetGroupTag(attr) != IPP_TAG_JOB || !name) {
            if (jobs.back().id != 0)
                jobs.emplace_back();
            continue;
        }
        const QLatin1String key(name);
        if (key == QLatin1String("job-id"))
            jobs.back().id = ippGetInteger(attr, 0);
        else if (key == QLatin1String("job-state"))
            jobs.back().state = ippGetInteger(attr, 0);
        else if (key == QLatin1String("time-at-creation"))
            jobs.back().created = ippGetInteger(attr, 0);
        else if (key == QLatin1String("job-name"))
            jobs.back().name = QString::fromUtf8(ippGetString(attr, 0, nullptr));
    }
    ippDelete(response);
    const qint64 first = from.toSecsSinceEpoch();
    const qint64 last = to.toSecsSinceEpoch();
    for (const QueuedJob& job : jobs) {
        if (job.id == 0 || job.name != title || job.created < first || job.created > last ||
            job.state >= IPP_JSTATE_CANCELED)
            continue;
        // A job being printed may be putting ink on the sheet now: taking it out could leave half a
        // blank, and the user is to wait for it instead.
        if (job.state != IPP_JSTATE_PROCESSING &&
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job.id, 0) == IPP_STATUS_OK)
            ++left.takenOut;
        else
            ++left.printing;
    }
    return left;
}

#else

LeftJobs TakeOutLeftJobs(const QString&, const QString&, const QDateTime&, const QDateTime&) {
    return {};
}

#endif
