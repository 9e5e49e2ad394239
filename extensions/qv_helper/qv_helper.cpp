/*
 * Lets the game write e-mail, open links and show dialog boxes through a Java helper class.
 * Requests go out as static Java calls; a pressed dialog button comes back separately, through the
 * exported function at the end. That function passes it to the shared Helper, which runs the
 * stored callback. One callback is held at a time, so showing a new dialog replaces the handler of
 * the one before.
 */
#include "extensions/qv_helper/qv_helper.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/jni/JniStaticCall.h"

namespace qv {
namespace {

const char* const kHelperClass = "com/quorbvex/qvhelper/Helper";

}  // namespace

std::shared_ptr<Helper> Helper::shared() {
    static std::shared_ptr<Helper> instance;
    if (!instance) instance = std::make_shared<Helper>();
    return instance;
}

Helper::Helper() {}
Helper::~Helper() {}

bool Helper::canSendEmail() {
    return engine::JniStaticCall(kHelperClass, "sharedCanSendEmail", "()Z").callBool();
}

void Helper::presentEmailComposer(EmailInfo emailInfo) {
    engine::JniStaticCall call(
        kHelperClass, "sharedPresentEmailComposer",
        "(Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    // If the array cannot be had, Java is not called at all. The arguments below follow the
    // signature: a text, the array, then two more texts.
    jobjectArray list = call.textArray(emailInfo.textList);
    if (list != nullptr)
        call.callVoid(call.text(emailInfo.firstText), list, call.text(emailInfo.subject),
                      call.text(emailInfo.messageBody));
}

void Helper::openUrl(std::string url) {
    engine::JniStaticCall call(kHelperClass, "sharedOpenUrl", "(Ljava/lang/String;)V");
    call.callVoid(call.text(url));
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1,
                           DialogBoxCallback callback) {
    // Both shorter forms end in the three-button one, which alone stores the callback and calls
    // Java.
    showDialogBox(std::move(first), std::move(second), std::move(button1), "", "", std::move(callback));
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                           DialogBoxCallback callback) {
    showDialogBox(std::move(first), std::move(second), std::move(button1), std::move(button2), "",
                  std::move(callback));
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                           std::string button3, DialogBoxCallback callback) {
    // Stored before the call, so a press reported while Java is still inside it already meets the
    // new handler.
    dialogBoxCallback = std::move(callback);
    engine::JniStaticCall call(
        kHelperClass, "sharedShowDialogBox",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    call.callVoid(call.text(first), call.text(second), call.text(button1), call.text(button2),
                  call.text(button3));
}

void Helper::onDialogBoxCallback(DialogBoxButtons button) {
    // A copy runs: the handler may show the next dialog, which replaces the stored one mid-call.
    const DialogBoxCallback callback = dialogBoxCallback;
    // Calling an empty std::function throws, so a press on a dialog shown without a handler is
    // dropped here.
    if (callback) callback(button);
}

bool registerHelperNatives(JNIEnv* env) {
    if (env == nullptr) return false;
    jclass helper = env->FindClass(kHelperClass);
    if (helper == nullptr) {
        // The failed lookup left a Java exception pending, which must be gone before control
        // returns to code that makes further JNI calls.
        env->ExceptionClear();
        engine::log("qv::Helper: class %s not found; its native method stays unbound", kHelperClass);
        return false;
    }
    const JNINativeMethod method = {
        const_cast<char*>("sharedOnDialogBoxCallback"), const_cast<char*>("(I)V"),
        reinterpret_cast<void*>(&Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback)};
    bool ok = env->RegisterNatives(helper, &method, 1) == JNI_OK;
    if (!ok) engine::JniHelper::clearPendingException(env, "qv::Helper: RegisterNatives");
    env->DeleteLocalRef(helper);
    return ok;
}

}  // namespace qv

extern "C" JNIEXPORT void JNICALL Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback(JNIEnv*, jclass,
                                                                                              jint button) {
    // Dialogs have to be shown through the shared object: a callback stored in a separately made
    // Helper is not reached from here.
    std::shared_ptr<qv::Helper> helper = qv::Helper::shared();
    helper->onDialogBoxCallback(static_cast<qv::Helper::DialogBoxButtons>(button));
}
