// printserver.cpp - the CUPS side of printing.
#include "platform/printserver.h"

#include <cups/cups.h>

#include <cctype>

namespace {

constexpr int kConnectMs = 3000;
constexpr double kAnswerSeconds = 10.0;

// One connection to the server of the moment; closed when it goes.
struct Server {
    http_t* http = nullptr;
    Server()
    {
        // Forget the server looked up before: CUPS_SERVER may have changed.
        cupsSetServer(nullptr);
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
        if (http)
            httpSetTimeout(http, kAnswerSeconds, nullptr, nullptr);
    }
    ~Server()
    {
        if (http)
            httpClose(http);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
};

// The printer named name, with what the server says it takes; both null
// when it is not there.
struct Printer {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    Printer(http_t* http, const char* name)
    {
        dest = http && name && name[0] ? cupsGetNamedDest(http, name, nullptr) : nullptr;
        info = dest ? cupsCopyDestInfo(http, dest) : nullptr;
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
    if (!server.http)
        return PRINT_SERVER_NONE;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(server.http, &dests);
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return PRINT_SERVER_NONE;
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
    Printer p(server.http, printer);
    if (!p.info)
        return 0;
    int count = cupsGetDestMediaCount(server.http, p.dest, p.info, 0);
    for (int i = 0; i < count; i++) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(server.http, p.dest, p.info, i, 0, &size) || size.width <= 0 || size.length <= 0)
            continue;
        papers->push_back(PrintPaper{size.media, PaperLabel(server.http, p, &size), size.width, size.length});
    }
    // The printer's own "media-default", else the one CUPS works out.
    std::string standard;
    ipp_attribute_t* media = cupsFindDestDefault(server.http, p.dest, p.info, "media");
    cups_size_t size;
    if (media && ippGetString(media, 0, nullptr))
        standard = ippGetString(media, 0, nullptr);
    else if (cupsGetDestMediaDefault(server.http, p.dest, p.info, 0, &size))
        standard = size.media;
    for (size_t i = 0; i < papers->size(); i++)
        if ((*papers)[i].name == standard)
            *defaultIndex = (int)i;
    return 1;
}

int SendPdfToPrinter(const char* printer, const char* title, const char* media, const std::string& pdf,
                     std::string* error)
{
    Server server;
    if (!server.http) {
        *error = "No print server answers.";
        return 0;
    }
    Printer p(server.http, printer);
    if (!p.dest) {
        *error = std::string("The print server has no printer \"") + (printer ? printer : "") + "\".";
        return 0;
    }
    cups_option_t* options = nullptr;
    int optionCount = media && media[0] ? cupsAddOption("media", media, 0, &options) : 0;
    int job = 0;
    bool sent = cupsCreateDestJob(server.http, p.dest, p.info, &job, title, optionCount, options) == IPP_STATUS_OK &&
                cupsStartDestDocument(server.http, p.dest, p.info, job, title, CUPS_FORMAT_PDF, 0, nullptr, 1) ==
                    HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(server.http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    sent = sent && cupsFinishDestDocument(server.http, p.dest, p.info) == IPP_STATUS_OK;
    if (!sent) {
        *error = cupsLastErrorString();
        // The half-sent request leaves this connection unusable.
        Server again;
        if (job > 0 && again.http)
            cupsCancelDestJob(again.http, p.dest, job);
    }
    cupsFreeOptions(optionCount, options);
    return sent ? 1 : 0;
}
