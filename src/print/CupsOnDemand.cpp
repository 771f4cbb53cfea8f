// The print layer's calls into libcups, which is loaded only at the first of them. Linked at start,
// libcups and the libraries it pulls in (TLS, Kerberos, service discovery) would be loaded and
// relocated by every run of the program, `check` and `settings` included, and that was a tenth of
// their time. Each function keeps the library's own declaration; without the library it fails as
// the library would without a server.

#ifdef MARVUTA_HAVE_CUPS

#include <cups/cups.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace {

// The function-local static opens libcups at most once, on the first call, and that initialisation
// is thread-safe in C++11. The versioned name is tried first and the bare name second. When
// neither loads, the null handle stays for the rest of the run and no later call retries.
void* Library() {
    static void* const library = [] {
        // RTLD_NOW binds every symbol when the library opens, so a library that cannot resolve
        // fails here and not inside a later call.
        void* handle = dlopen("libcups.so.2", RTLD_NOW);
        return handle != nullptr ? handle : dlopen("libcups.so", RTLD_NOW);
    }();
    return library;
}

// Casts the found symbol to the pointer type of the library's own declaration, which callers pass
// through decltype. The result is null when the library or the symbol is missing.
template <typename Function> Function Resolve(const char* name) {
    void* library = Library();
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

} // namespace

// Each body: the library's function, found once, or the value the caller takes for failure.
#define MARVUTA_CUPS_CALL(name, fallback, ...)                                                               \
    static const auto real = Resolve<decltype(&::name)>(#name);                                              \
    return real != nullptr ? real(__VA_ARGS__) : fallback

extern "C" {

// On failure the count comes back unchanged and the array is left as it was, so the caller's count
// still matches its options.
int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options) {
    MARVUTA_CUPS_CALL(cupsAddOption, num_options, name, value, num_options, options);
}

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge) {
    MARVUTA_CUPS_CALL(cupsCancelJob2, IPP_STATUS_ERROR_INTERNAL, http, name, job_id, purge);
}

cups_dinfo_t* cupsCopyDestInfo(http_t* http, cups_dest_t* dest) {
    MARVUTA_CUPS_CALL(cupsCopyDestInfo, nullptr, http, dest);
}

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
    MARVUTA_CUPS_CALL(cupsDoRequest, nullptr, http, request, resource);
}

// The free functions do nothing without the library. Without it, the calls that allocate return
// null, so nothing they handed out can be waiting to be freed.
void cupsFreeDestInfo(cups_dinfo_t* dinfo) {
    static const auto real = Resolve<decltype(&::cupsFreeDestInfo)>("cupsFreeDestInfo");
    if (real != nullptr)
        real(dinfo);
}

void cupsFreeDests(int num_dests, cups_dest_t* dests) {
    static const auto real = Resolve<decltype(&::cupsFreeDests)>("cupsFreeDests");
    if (real != nullptr)
        real(num_dests, dests);
}

void cupsFreeOptions(int num_options, cups_option_t* options) {
    static const auto real = Resolve<decltype(&::cupsFreeOptions)>("cupsFreeOptions");
    if (real != nullptr)
        real(num_options, options);
}

int cupsGetDestMediaBySize(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, int width, int length,
                           unsigned flags, cups_size_t* size) {
    MARVUTA_CUPS_CALL(cupsGetDestMediaBySize, 0, http, dest, dinfo, width, length, flags, size);
}

cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance) {
    MARVUTA_CUPS_CALL(cupsGetNamedDest, nullptr, http, name, instance);
}

// Gives a fixed message when the library is missing, so error reports built from it still say why
// the job failed.
const char* cupsLastErrorString(void) {
    MARVUTA_CUPS_CALL(cupsLastErrorString, "libcups не знайдено");
}

// Returns job number 0 when the library is missing, which is the same value it gives for a refused
// job, and the caller treats any value of 0 or below as a refusal.
int cupsPrintFile(const char* name, const char* filename, const char* title, int num_options,
                  cups_option_t* options) {
    MARVUTA_CUPS_CALL(cupsPrintFile, 0, name, filename, title, num_options, options);
}

const char* cupsUser(void) {
    MARVUTA_CUPS_CALL(cupsUser, "");
}

// A variadic argument list cannot be forwarded, so the resource is formatted here and passed to
// the non-variadic httpAssembleURI.
http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen, const char* scheme,
                                   const char* username, const char* host, int port, const char* resourcef,
                                   ...) {
    // What the library's own variadic form does: format the resource, then assemble.
    char resource[1024];
    va_list ap;
    va_start(ap, resourcef);
    const int bytes = std::vsnprintf(resource, sizeof resource, resourcef, ap);
    va_end(ap);
    // vsnprintf returns the length it needed, not the length it wrote. For example, a
    // 1024-character resource needs 1025 bytes with its terminator and fails here. The URI is
    // emptied and the call fails before libcups is loaded.
    if (bytes < 0 || bytes >= int(sizeof resource)) {
        if (uri != nullptr && urilen > 0)
            *uri = '\0';
        return HTTP_URI_STATUS_OVERFLOW;
    }
    // Without the library, the result is BAD_ARGUMENTS.
    MARVUTA_CUPS_CALL(httpAssembleURI, HTTP_URI_STATUS_BAD_ARGUMENTS, encoding, uri, urilen, scheme, username,
                      host, port, resource);
}

ipp_attribute_t* ippAddInteger(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int value) {
    MARVUTA_CUPS_CALL(ippAddInteger, nullptr, ipp, group, value_tag, name, value);
}

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                              const char* language, const char* value) {
    MARVUTA_CUPS_CALL(ippAddString, nullptr, ipp, group, value_tag, name, language, value);
}

ipp_attribute_t* ippAddStrings(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int num_values, const char* language, const char* const* values) {
    MARVUTA_CUPS_CALL(ippAddStrings, nullptr, ipp, group, value_tag, name, num_values, language, values);
}

void ippDelete(ipp_t* ipp) {
    static const auto real = Resolve<decltype(&::ippDelete)>("ippDelete");
    if (real != nullptr)
        real(ipp);
}

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
    MARVUTA_CUPS_CALL(ippFindAttribute, nullptr, ipp, name, value_tag);
}

ipp_attribute_t* ippFirstAttribute(ipp_t* ipp) {
    MARVUTA_CUPS_CALL(ippFirstAttribute, nullptr, ipp);
}

ipp_tag_t ippGetGroupTag(ipp_attribute_t* attr) {
    MARVUTA_CUPS_CALL(ippGetGroupTag, IPP_TAG_ZERO, attr);
}

const char* ippGetName(ipp_attribute_t* attr) {
    MARVUTA_CUPS_CALL(ippGetName, nullptr, attr);
}

// A null result ends the caller's attribute loop, so a missing library leaves the loop after its
// first step.
ipp_attribute_t* ippNextAttribute(ipp_t* ipp) {
    MARVUTA_CUPS_CALL(ippNextAttribute, nullptr, ipp);
}

int ippGetCount(ipp_attribute_t* attr) {
    MARVUTA_CUPS_CALL(ippGetCount, 0, attr);
}

int ippGetInteger(ipp_attribute_t* attr, int element) {
    MARVUTA_CUPS_CALL(ippGetInteger, 0, attr, element);
}

ipp_status_t ippGetStatusCode(ipp_t* ipp) {
    MARVUTA_CUPS_CALL(ippGetStatusCode, IPP_STATUS_ERROR_INTERNAL, ipp);
}

const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
    MARVUTA_CUPS_CALL(ippGetString, nullptr, attr, element, language);
}

ipp_t* ippNewRequest(ipp_op_t op) {
    MARVUTA_CUPS_CALL(ippNewRequest, nullptr, op);
}

// Falls back to 631, the standard IPP port.
int ippPort(void) {
    MARVUTA_CUPS_CALL(ippPort, 631);
}

} // extern "C"

#endif // MARVUTA_HAVE_CUPS
