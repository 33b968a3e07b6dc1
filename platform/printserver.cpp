// printserver.cpp - the CUPS side of printing; libcups is opened when the
// print dialog first asks the server.
#include "platform/printserver.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <ctime>

#include "platform/dynlib.h"

std::string gPrintLibrary = "libcups.so.2";

namespace {

// ---- CUPS 2 (libcups.so.2): the records and calls used ------------------------------------
struct http_t;
struct cups_dinfo_t;
struct ipp_attribute_t;
struct cups_option_t;
struct cups_dest_t {
    char* name;
    char* instance;
    int is_default;
    int num_options;
    cups_option_t* options;
};
struct cups_size_t {
    char media[128];
    int width, length;  // hundredths of a millimetre
    int bottom, left, right, top;
};
struct pwg_media_t {
    const char* pwg;
    const char* legacy;
    const char* ppd;
    int width, length;
};
const char* const CUPS_FORMAT_PDF = "application/pdf";
enum { HTTP_STATUS_CONTINUE = 100 };
enum { IPP_STATUS_OK = 0, IPP_STATUS_OK_EVENTS_COMPLETE = 7, IPP_STATUS_ERROR_NOT_FOUND = 0x406 };

void (*cupsSetServer)(const char*);
const char* (*cupsServer)();
int (*ippPort)();
int (*cupsEncryption)();
http_t* (*httpConnect2)(const char*, int, void*, int, int, int, int, int*);
void (*httpSetTimeout)(http_t*, double, int (*)(http_t*, void*), void*);
void (*httpClose)(http_t*);
int (*cupsLastError)();
const char* (*cupsLastErrorString)();
int (*cupsGetDests2)(http_t*, cups_dest_t**);
cups_dest_t* (*cupsGetDest)(const char*, const char*, int, cups_dest_t*);
int (*cupsCopyDest)(cups_dest_t*, int, cups_dest_t**);
void (*cupsFreeDests)(int, cups_dest_t*);
cups_dinfo_t* (*cupsCopyDestInfo)(http_t*, cups_dest_t*);
void (*cupsFreeDestInfo)(cups_dinfo_t*);
const char* (*cupsLocalizeDestMedia)(http_t*, cups_dest_t*, cups_dinfo_t*, unsigned, cups_size_t*);
pwg_media_t* (*pwgMediaForSize)(int, int);
int (*cupsGetDestMediaCount)(http_t*, cups_dest_t*, cups_dinfo_t*, unsigned);
int (*cupsGetDestMediaByIndex)(http_t*, cups_dest_t*, cups_dinfo_t*, int, unsigned, cups_size_t*);
int (*cupsGetDestMediaDefault)(http_t*, cups_dest_t*, cups_dinfo_t*, unsigned, cups_size_t*);
ipp_attribute_t* (*cupsFindDestDefault)(http_t*, cups_dest_t*, cups_dinfo_t*, const char*);
const char* (*ippGetString)(ipp_attribute_t*, int, const char**);
int (*cupsAddOption)(const char*, const char*, int, cups_option_t**);
void (*cupsFreeOptions)(int, cups_option_t*);
int (*cupsCreateDestJob)(http_t*, cups_dest_t*, cups_dinfo_t*, int*, const char*, int, cups_option_t*);
int (*cupsStartDestDocument)(http_t*, cups_dest_t*, cups_dinfo_t*, int, const char*, const char*, int, cups_option_t*,
                             int);
int (*cupsWriteRequestData)(http_t*, const char*, size_t);
int (*cupsFinishDestDocument)(http_t*, cups_dest_t*, cups_dinfo_t*);
int (*cupsCancelDestJob)(http_t*, cups_dest_t*, int);

SharedLibrary gCups;

int LoadPrintLibrary()
{
    const LibraryEntry entries[] = {
        LIBRARY_ENTRY(cupsSetServer),
        LIBRARY_ENTRY(cupsServer),
        LIBRARY_ENTRY(ippPort),
        LIBRARY_ENTRY(cupsEncryption),
        LIBRARY_ENTRY(httpConnect2),
        LIBRARY_ENTRY(httpSetTimeout),
        LIBRARY_ENTRY(httpClose),
        LIBRARY_ENTRY(cupsLastError),
        LIBRARY_ENTRY(cupsLastErrorString),
        LIBRARY_ENTRY(cupsGetDests2),
        LIBRARY_ENTRY(cupsGetDest),
        LIBRARY_ENTRY(cupsCopyDest),
        LIBRARY_ENTRY(cupsFreeDests),
        LIBRARY_ENTRY(cupsCopyDestInfo),
        LIBRARY_ENTRY(cupsFreeDestInfo),
        LIBRARY_ENTRY(cupsLocalizeDestMedia),
        LIBRARY_ENTRY(pwgMediaForSize),
        LIBRARY_ENTRY(cupsGetDestMediaCount),
        LIBRARY_ENTRY(cupsGetDestMediaByIndex),
        LIBRARY_ENTRY(cupsGetDestMediaDefault),
        LIBRARY_ENTRY(cupsFindDestDefault),
        LIBRARY_ENTRY(ippGetString),
        LIBRARY_ENTRY(cupsAddOption),
        LIBRARY_ENTRY(cupsFreeOptions),
        LIBRARY_ENTRY(cupsCreateDestJob),
        LIBRARY_ENTRY(cupsStartDestDocument),
        LIBRARY_ENTRY(cupsWriteRequestData),
        LIBRARY_ENTRY(cupsFinishDestDocument),
        LIBRARY_ENTRY(cupsCancelDestJob),
    };
    return OpenSharedLibrary(&gCups, gPrintLibrary.c_str(), entries, sizeof entries / sizeof entries[0]);
}


constexpr int kConnectMs = 3000;
// A server silent this long while an answer is due has stopped answering.
constexpr double kSilenceSeconds = 3.0;
// How often a wait for the server looks at the clock and the caller.
constexpr double kWaitStepSeconds = 0.1;

double Seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec / 1e9;
}

// One connection to the server of the moment; closed when it goes. Its
// waits end after kSilenceSeconds without an answer (counted afresh by
// Expect before each call) or when the caller stops them; after either the
// exchange is over.
class Server {
public:
    explicit Server(PrintWaitProc keepWaiting = nullptr, void* data = nullptr)
        : keepWaiting_(keepWaiting)
        , data_(data)
    {
        if (!LoadPrintLibrary())
            return;
        // Forget the server looked up before: CUPS_SERVER may have changed.
        cupsSetServer(nullptr);
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
        if (http_)
            httpSetTimeout(http_, kWaitStepSeconds, WaitStep, this);
        Expect();
    }
    ~Server()
    {
        if (http_)
            httpClose(http_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The connection, or null when there is none or the exchange is over.
    http_t* Expect()
    {
        deadline_ = Seconds() + kSilenceSeconds;
        return Over() ? nullptr : http_;
    }
    bool Over() const { return !http_ || silent_ || cancelled_; }
    bool Silent() const { return silent_; }
    // Why the exchange ended, or otherwise.
    const char* Why(const char* otherwise) const
    {
        return !http_       ? "No print server answers."
               : silent_    ? "The print server does not answer."
               : cancelled_ ? "The printing was cancelled."
                            : otherwise;
    }

private:
    // Called by CUPS after each kWaitStepSeconds without an answer: 1 waits on.
    static int WaitStep(http_t*, void* self)
    {
        Server* s = static_cast<Server*>(self);
        if (s->keepWaiting_ && !s->keepWaiting_(s->data_))
            s->cancelled_ = true;
        else if (Seconds() >= s->deadline_)
            s->silent_ = true;
        return !s->silent_ && !s->cancelled_;
    }

    http_t* http_ = nullptr;
    PrintWaitProc keepWaiting_;
    void* data_;
    double deadline_ = 0;
    bool silent_ = false, cancelled_ = false;
};

// The printer named name, with what the server says it takes; both null
// when it is not there or the server did not tell. The printers are listed
// on this connection: asking for one by name would, when it is not found,
// go on searching over a connection of the library's own, whose waits
// have no bound.
struct Printer {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    Printer(Server& server, const char* name)
    {
        http_t* http = server.Expect();
        if (!http || !name || !name[0])
            return;
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(http, &dests);
        cups_dest_t* found = server.Over() ? nullptr : cupsGetDest(name, nullptr, count, dests);
        if (found)
            cupsCopyDest(found, 0, &dest);
        cupsFreeDests(count, dests);
        http = dest ? server.Expect() : nullptr;
        info = http ? cupsCopyDestInfo(http, dest) : nullptr;
    }
    ~Printer()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
};

// "A4 - 210 x 297 mm": the common name of the size, when it has one,
// before the server's own words for it.
std::string PaperLabel(http_t* http, const Printer& printer, cups_size_t* size)
{
    const char* words = cupsLocalizeDestMedia(http, printer.dest, printer.info, 0, size);
    std::string label = words && words[0] ? words : size->media;
    // CUPS marks inches with a double quote.
    for (size_t at = label.find('"'); at != std::string::npos; at = label.find('"', at))
        label.replace(at, 1, "in");
    pwg_media_t* common = pwgMediaForSize(size->width, size->length);
    // A size without a name of its own is named by its numbers ("148x210mm").
    if (common && common->ppd && !isdigit((unsigned char)common->ppd[0]))
        label = std::string(common->ppd) + " - " + label;
    return label;
}

}  // namespace

PrintServerState ListPrintDestinations(std::vector<PrintDestination>* list)
{
    list->clear();
    Server server;
    if (!gCups.handle)
        return PRINT_SERVER_NO_LIBRARY;
    http_t* http = server.Expect();
    if (!http)
        return PRINT_SERVER_NONE;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(http, &dests);
    if (server.Over() || (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
                          cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        cupsFreeDests(count, dests);
        return PRINT_SERVER_NONE;
    }
    for (int i = 0; i < count; i++) {
        // An instance (printer/options of lpoptions) prints on its printer.
        const cups_dest_t& d = dests[i];
        if (d.instance) {
            if (d.is_default)
                for (PrintDestination& p : *list)
                    p.isDefault = p.isDefault || p.name == d.name;
            continue;
        }
        list->push_back(PrintDestination{d.name, d.is_default != 0});
    }
    cupsFreeDests(count, dests);
    return list->empty() ? PRINT_SERVER_EMPTY : PRINT_SERVER_READY;
}

int ListPrintPapers(const char* printer, std::vector<PrintPaper>* papers, int* defaultIndex)
{
    papers->clear();
    *defaultIndex = -1;
    Server server;
    Printer p(server, printer);
    http_t* http = p.info ? server.Expect() : nullptr;
    if (!http)
        return 0;
    int count = cupsGetDestMediaCount(http, p.dest, p.info, 0);
    for (int i = 0; i < count; i++) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(http, p.dest, p.info, i, 0, &size) || size.width <= 0 || size.length <= 0)
            continue;
        papers->push_back(PrintPaper{size.media, PaperLabel(http, p, &size), size.width, size.length});
    }
    // The printer's own "media-default", else the one CUPS works out.
    std::string standard;
    ipp_attribute_t* media = cupsFindDestDefault(http, p.dest, p.info, "media");
    cups_size_t size;
    if (media && ippGetString(media, 0, nullptr))
        standard = ippGetString(media, 0, nullptr);
    else if (cupsGetDestMediaDefault(http, p.dest, p.info, 0, &size))
        standard = size.media;
    for (size_t i = 0; i < papers->size(); i++)
        if ((*papers)[i].name == standard)
            *defaultIndex = (int)i;
    return 1;
}

namespace {

// The document of job on the open connection, in pieces, so that each
// piece has the server's whole silence limit; true when it was taken.
bool SendDocument(Server& server, const Printer& p, int job, const char* title, const std::string& pdf)
{
    constexpr size_t kPiece = 64 * 1024;
    http_t* http = server.Expect();
    if (!http ||
        cupsStartDestDocument(http, p.dest, p.info, job, title, CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
        return false;
    for (size_t at = 0; at < pdf.size(); at += kPiece) {
        http = server.Expect();
        if (!http ||
            cupsWriteRequestData(http, pdf.data() + at, std::min(kPiece, pdf.size() - at)) != HTTP_STATUS_CONTINUE)
            return false;
    }
    http = server.Expect();
    return http && cupsFinishDestDocument(http, p.dest, p.info) == IPP_STATUS_OK;
}

}  // namespace

int SendPdfToPrinter(const char* printer, const char* title, const char* media, const std::string& pdf,
                     PrintWaitProc keepWaiting, void* data, std::string* error)
{
    Server server(keepWaiting, data);
    if (!gCups.handle) {
        *error = "The printing library CUPS (" + gPrintLibrary + ") is not installed.";
        return 0;
    }
    Printer p(server, printer);
    if (!p.dest || !p.info) {
        std::string missing = std::string("The print server has no printer \"") + (printer ? printer : "") + "\".";
        *error = server.Why(p.dest ? cupsLastErrorString() : missing.c_str());
        return 0;
    }
    cups_option_t* options = nullptr;
    int optionCount = media && media[0] ? cupsAddOption("media", media, 0, &options) : 0;
    int job = 0;
    http_t* http = server.Expect();
    bool sent = http && cupsCreateDestJob(http, p.dest, p.info, &job, title, optionCount, options) == IPP_STATUS_OK &&
                SendDocument(server, p, job, title, pdf);
    if (!sent) {
        *error = server.Why(cupsLastErrorString());
        // The half-sent request leaves this connection unusable; a server
        // that stopped answering is asked nothing more.
        if (job > 0 && !server.Silent()) {
            Server again(keepWaiting, data);
            if (http_t* other = again.Expect())
                cupsCancelDestJob(other, p.dest, job);
        }
    }
    cupsFreeOptions(optionCount, options);
    return sent ? 1 : 0;
}
