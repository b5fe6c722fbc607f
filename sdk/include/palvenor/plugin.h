/*
 * Palvenor plug-in SDK.
 *
 * The one header a plug-in library includes (from C or C++). A plug-in:
 *   - defines GetDllForm with exactly the signature declared below; that alone is a
 *     working plug-in;
 *   - should write PV_DECLARE_PLUGIN() once in one source file, which exports the SDK
 *     version the library was built against and which GetDllForm it has (PvPluginKind,
 *     see below). The shell refuses a library that declares another major version; one
 *     without the export is loaded as built from GetDllForm's contract alone.
 *
 * The shell loads the library from its program folder, never unloads it, and calls
 * GetDllForm on its user-interface thread for every launch of one of the library's forms:
 *
 *   FormID != PV_FORM_ID_CLOSE  show (or bring forward) the form as an MDI child of the
 *                               main window, with the window title equal to `title`
 *                               (hand the widget to the host with addMdiChild before
 *                               returning: a call that hands over none, because the
 *                               plug-in refused or has no such form, gets no tab);
 *   FormID == PV_FORM_ID_CLOSE  close the form that the same launch values opened, then
 *                               post PV_MSG_REMOVE_ACTIVE_TAB.
 *
 * Text arguments are zero-terminated UTF-16, never null (an empty value is ""), trimmed of
 * surrounding blanks, and valid only until GetDllForm returns: copy what you keep.
 *
 * Structs that cross the boundary carry their size first, and fields are only ever added
 * at their end, in a new minor version:
 *   - PvHostInterface, from the host: `size` is the host's. A plug-in built against a
 *     newer minor version than the host's checks PV_HOST_HAS before it calls a function
 *     (an older host lacks the later ones); one built against an older minor version just
 *     never sees the later fields.
 *   - PvLaunchRecord, from the plug-in: `size` is the plug-in's. The host reads the fields
 *     that lie wholly within it and takes every later one as zero (a null text as ""); it
 *     ignores fields it does not know, and refuses a record shorter than
 *     PV_LAUNCH_RECORD_MIN_SIZE.
 *
 * The host interface and its `host` context stay valid until the process ends, so a form
 * or a thread of the plug-in may keep them. Once the main window is gone, addMdiChild,
 * postMessage and launchModule do nothing and return 0, and showMessage returns
 * PV_ANSWER_CANCEL.
 */
#ifndef PALVENOR_PLUGIN_H
#define PALVENOR_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
#define PV_EXTERN_C extern "C"
#else
#define PV_EXTERN_C
#endif

#if defined(_WIN32)
#define PV_EXPORT __declspec(dllexport)
#else
#define PV_EXPORT __attribute__((visibility("default")))
#endif

/*
 * SDK version: a plug-in works with every host of the same major version.
 *   1.0  GetDllForm, PvHostInterface, PvLaunchRecord.
 *   1.1  The version export is optional; PvHostInterface.version is the host's SDK
 *        version; PV_LAUNCH_RECORD_MIN_SIZE; the host interface outlives the main window.
 *   1.2  The flow designer's GetDllForm (PV_FLOW_DESIGNER, PvDesignerGetDllFormFunc).
 *   1.3  PvPluginKind: which GetDllForm a library exports, written by PV_DECLARE_PLUGIN().
 *   1.4  PvHostInterface.designerCanvasSize.
 */
#define PV_SDK_VERSION_MAJOR 1
#define PV_SDK_VERSION_MINOR 4

/* The casts of the macros below: C++ casts in C++, so that a plug-in built with
 * -Wold-style-cast compiles the header without a warning. */
#ifdef __cplusplus
#define PV_TO_U32(value) static_cast<uint32_t>(value)
#define PV_TO_SIZE(value) static_cast<size_t>(value)
#define PV_BYTES_OF(pointer) reinterpret_cast<const char *>(pointer)
#else
#define PV_TO_U32(value) ((uint32_t)(value))
#define PV_TO_SIZE(value) ((size_t)(value))
#define PV_BYTES_OF(pointer) ((const char *)(pointer))
#endif

#define PV_MAKE_VERSION(major, minor) ((PV_TO_U32(major) << 16) | (PV_TO_U32(minor) & 0xFFFFu))
#define PV_VERSION_MAJOR(version) (PV_TO_U32(version) >> 16)
#define PV_VERSION_MINOR(version) (PV_TO_U32(version) & 0xFFFFu)
#define PV_SDK_VERSION PV_MAKE_VERSION(PV_SDK_VERSION_MAJOR, PV_SDK_VERSION_MINOR)

/* Names of the exports the host looks up; only GetDllForm is required. */
#define PV_GET_DLL_FORM_EXPORT "GetDllForm"
#define PV_SDK_VERSION_EXPORT "PvSdkVersion"
#define PV_PLUGIN_KIND_EXPORT "PvPluginKind"

/*
 * Which GetDllForm a library exports, as its optional export PvPluginKind returns it. The
 * modules' GetDllForm and the flow designer's share one name but not their arguments, so
 * the shell calls a library only with the entry it declares: a designer named as a module
 * (by a catalogue row or launchModule) is refused as a file the shell cannot open, and so
 * is a module found where the flow desk expects its designer. A library without the export
 * is taken for what its caller expects. PV_DECLARE_PLUGIN() exports it: the designer's kind
 * where PV_FLOW_DESIGNER is defined, the module's otherwise.
 */
#define PV_PLUGIN_KIND_MODULE 1u        /* GetDllForm with the twenty module arguments */
#define PV_PLUGIN_KIND_FLOW_DESIGNER 2u /* GetDllForm with the flow designer's nine */
#ifdef PV_FLOW_DESIGNER
#define PV_PLUGIN_KIND PV_PLUGIN_KIND_FLOW_DESIGNER
#else
#define PV_PLUGIN_KIND PV_PLUGIN_KIND_MODULE
#endif

/* Window messages a plug-in posts to the main window. */
#define PV_MSG_REMOVE_ACTIVE_TAB 0x0464u /* a form closed on the close command: remove the active tab */
#define PV_MSG_MODULE_OPENED 0x04C8u     /* a module was opened whose key is in SY_User.moduleInfo */

/* The FormID of the close command. */
#define PV_FORM_ID_CLOSE 10000

/* Flags of addMdiChild. */
#define PV_MDI_NORMAL 0u
#define PV_MDI_MAXIMIZED 1u /* show the sub-window maximised, without frame or title bar */

/* Icons, buttons and answers of showMessage. */
#define PV_ICON_NONE 0
#define PV_ICON_INFORMATION 1
#define PV_ICON_WARNING 2
#define PV_ICON_ERROR 3
#define PV_ICON_QUESTION 4
#define PV_BUTTONS_OK 0
#define PV_BUTTONS_OK_CANCEL 1
#define PV_BUTTONS_YES_NO 2
#define PV_ANSWER_OK 0
#define PV_ANSWER_CANCEL 1
#define PV_ANSWER_YES 2
#define PV_ANSWER_NO 3

/* Opaque context of the host; passed back to every host function. */
typedef struct PvHost PvHost;

/* A module launch as launchModule takes it: the launch columns of a SY_ModuleSub row. */
typedef struct PvLaunchRecord
{
    uint32_t size; /* sizeof(PvLaunchRecord) as the plug-in was built */
    const char16_t *formFile;
    int32_t formId;
    int32_t formType;
    const char16_t *formName;
    const char16_t *formPara;
    const char16_t *formParas[10]; /* FormPara1 .. FormPara10 */
} PvLaunchRecord;

/* The shortest launch record the host takes: one that names at least its library. */
#define PV_LAUNCH_RECORD_MIN_SIZE (offsetof(PvLaunchRecord, formFile) + sizeof(const char16_t *))

/*
 * What only the host can do for a plug-in. Fields are only ever added at the end; a
 * plug-in checks PV_HOST_HAS before it calls one (see the top of this header).
 */
typedef struct PvHostInterface
{
    uint32_t size;    /* sizeof(PvHostInterface) as the host was built */
    uint32_t version; /* PV_SDK_VERSION of the host (1.0 hosts: 1) */
    PvHost *host;

    /* Places the widget (a parentless QWidget*, its window title the title argument) as an
     * MDI child of the main window, shown and made active; flags are PV_MDI_*. The
     * sub-window closes when the widget is destroyed, and closing the sub-window closes the
     * widget. Called again with a widget already placed, it brings that sub-window to the
     * front. User-interface thread only. 1 on success, 0 for a null widget. */
    int32_t (*addMdiChild)(PvHost *host, void *widget, uint32_t flags);

    /* Posts PV_MSG_REMOVE_ACTIVE_TAB or PV_MSG_MODULE_OPENED to the main window; callable
     * from any thread, and delivered on the user-interface thread. 1 when posted, 0 for
     * another message number or when the main window is gone. */
    int32_t (*postMessage)(PvHost *host, uint32_t message);

    /* Launches a module as the shell's own launches do (library from the program folder,
     * the logged-in user and connection string, the host's messages when it cannot be
     * opened); how a plug-in opens another module. Registers no tab: post
     * PV_MSG_MODULE_OPENED for that. User-interface thread only. 1 when GetDllForm was
     * called, 0 otherwise. */
    int32_t (*launchModule)(PvHost *host, const PvLaunchRecord *record);

    /* Writes the password hash text of `password` (as the login stores it in
     * SY_User.PassWord) into buffer, zero-terminated, when it fits into `capacity`
     * char16_t. Returns the length of the text without the terminator, or -1 when
     * password (or host) is null; then nothing is written. */
    int32_t (*passwordHashText)(PvHost *host, const char16_t *password, char16_t *buffer, int32_t capacity);

    /* Shows a modal message box through the shell's message boxes, so that it looks and is
     * recorded as the shell's own. User-interface thread only. Returns a PV_ANSWER_*. */
    int32_t (*showMessage)(PvHost *host, const char16_t *text, const char16_t *caption, int32_t icon,
                           int32_t buttons);

    /* While the flow designer's GetDllForm runs: writes the size in pixels of the flow
     * desk's chart canvas it was called from, so that the designer places the items as the
     * desk shows them, and returns 1. Otherwise returns 0 and writes nothing. (SDK 1.4) */
    int32_t (*designerCanvasSize)(PvHost *host, int32_t *width, int32_t *height);
} PvHostInterface;

/* True when the host interface has the field (hosts built before it was added do not).
 * The offset is taken from the struct the plug-in holds, whichever header declared it. */
#define PV_HOST_HAS(iface, field)                                                          \
    ((iface) != NULL                                                                       \
     && (iface)->size >= PV_TO_SIZE(PV_BYTES_OF(&(iface)->field) - PV_BYTES_OF(iface))    \
                             + sizeof((iface)->field)                                      \
     && (iface)->field != NULL)

/*
 * The flow designer library ("Vennick.dll") exports GetDllForm with nine arguments of its
 * own instead of the twenty below; it defines PV_FLOW_DESIGNER before it includes this
 * header. The flow desk calls it once per request, on the user-interface thread, and
 * reloads the group's chart when it returns: by then the rows of sy_flowGroup_ctrls for
 * the group must be as the designer left them. Texts are as for the module plug-ins,
 * except that arguments 7 and 9 are null pointers. The return value is unused.
 */
#ifdef PV_FLOW_DESIGNER
PV_EXTERN_C PV_EXPORT void GetDllForm(const PvHostInterface *host,      /* 1: the host */
                                      int32_t reserved1,                /* 2: always 0 */
                                      int32_t reserved2,                /* 3: always 1 */
                                      const char16_t *userId,           /* 4 */
                                      const char16_t *userName,         /* 5 */
                                      const char16_t *connectionString, /* 6: ADO connection string */
                                      const char16_t *reserved3,        /* 7: null */
                                      const char16_t *groupId,          /* 8: the flow group to edit */
                                      const char16_t *reserved4);       /* 9: null */
#else
/* The entry point every plug-in exports. Arguments in this order; the return value is unused. */
PV_EXTERN_C PV_EXPORT void GetDllForm(const PvHostInterface *host, /* 1: the host */
                                      int32_t reserved1,           /* 2: always 0 */
                                      int32_t formId,              /* 3: FormID or PV_FORM_ID_CLOSE */
                                      int32_t reserved2,           /* 4: always 0 */
                                      int32_t formType,            /* 5: FormType */
                                      const char16_t *userId,      /* 6 */
                                      const char16_t *userName,    /* 7 */
                                      const char16_t *formPara,    /* 8: FormPara */
                                      const char16_t *title,       /* 9: FormName, the window title */
                                      const char16_t *formPara1,   /* 10 .. 19: FormPara1 .. FormPara10 */
                                      const char16_t *formPara2, const char16_t *formPara3,
                                      const char16_t *formPara4, const char16_t *formPara5,
                                      const char16_t *formPara6, const char16_t *formPara7,
                                      const char16_t *formPara8, const char16_t *formPara9,
                                      const char16_t *formPara10,
                                      const char16_t *connectionString); /* 20: ADO connection string */
#endif
typedef void (*PvGetDllFormFunc)(const PvHostInterface *host, int32_t reserved1, int32_t formId,
                                 int32_t reserved2, int32_t formType, const char16_t *userId,
                                 const char16_t *userName, const char16_t *formPara, const char16_t *title,
                                 const char16_t *formPara1, const char16_t *formPara2,
                                 const char16_t *formPara3, const char16_t *formPara4,
                                 const char16_t *formPara5, const char16_t *formPara6,
                                 const char16_t *formPara7, const char16_t *formPara8,
                                 const char16_t *formPara9, const char16_t *formPara10,
                                 const char16_t *connectionString);

typedef uint32_t (*PvSdkVersionFunc)(void);
typedef uint32_t (*PvPluginKindFunc)(void);

/* The flow designer's GetDllForm (see PV_FLOW_DESIGNER above). */
typedef void (*PvDesignerGetDllFormFunc)(const PvHostInterface *host, int32_t reserved1, int32_t reserved2,
                                         const char16_t *userId, const char16_t *userName,
                                         const char16_t *connectionString, const char16_t *reserved3,
                                         const char16_t *groupId, const char16_t *reserved4);

/* Write once in one source file of the plug-in: exports the SDK version it was built
 * against and the kind of its GetDllForm. */
#define PV_DECLARE_PLUGIN()                                  \
    PV_EXTERN_C PV_EXPORT uint32_t PvSdkVersion(void);       \
    PV_EXTERN_C PV_EXPORT uint32_t PvSdkVersion(void)        \
    {                                                        \
        return PV_SDK_VERSION;                               \
    }                                                        \
    PV_EXTERN_C PV_EXPORT uint32_t PvPluginKind(void);       \
    PV_EXTERN_C PV_EXPORT uint32_t PvPluginKind(void)        \
    {                                                        \
        return PV_PLUGIN_KIND;                               \
    }

#endif /* PALVENOR_PLUGIN_H */
