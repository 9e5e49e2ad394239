#include "extensions/qv_helper/qv_helper.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace qv {
namespace {

const char* const kHelperClass = "com/quorbvex/qvhelper/Helper";

bool lookUp(engine::JniMethodInfo& info, const char* method, const char* signature) {
    return engine::JniHelper::getStaticMethodInfo(info, kHelperClass, method, signature);
}

}  // namespace

std::shared_ptr<Helper> Helper::shared() {
    static std::shared_ptr<Helper> instance;
    if (!instance) instance = std::make_shared<Helper>();
    return instance;
}

Helper::Helper() {}
Helper::~Helper() {}

bool Helper::canSendEmail() {
    engine::JniMethodInfo info;
    if (!lookUp(info, "sharedCanSendEmail", "()Z")) return false;
    jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    if (engine::JniHelper::clearPendingException(info.env, "sharedCanSendEmail")) answer = JNI_FALSE;
    info.env->DeleteLocalRef(info.classID);
    return answer != JNI_FALSE;
}

void Helper::presentEmailComposer(EmailInfo emailInfo) {
    engine::JniMethodInfo info;
    if (!lookUp(info, "sharedPresentEmailComposer",
                "(Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    jstring firstText = engine::JniHelper::newStringUTF(env, emailInfo.firstText);
    jstring subject = engine::JniHelper::newStringUTF(env, emailInfo.subject);
    jstring messageBody = engine::JniHelper::newStringUTF(env, emailInfo.messageBody);
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray list = env->NewObjectArray(static_cast<jsize>(emailInfo.textList.size()), stringClass, nullptr);
    if (list == nullptr) {
        engine::JniHelper::clearPendingException(env, "sharedPresentEmailComposer: list");
    } else {
        // Each element is released once stored, so a long list cannot run out of local references.
        for (size_t i = 0; i < emailInfo.textList.size(); ++i) {
            jstring element = engine::JniHelper::newStringUTF(env, emailInfo.textList[i]);
            env->SetObjectArrayElement(list, static_cast<jsize>(i), element);
            env->DeleteLocalRef(element);
        }
        env->CallStaticVoidMethod(info.classID, info.methodID, firstText, list, subject, messageBody);
        engine::JniHelper::clearPendingException(env, "sharedPresentEmailComposer");
    }
    env->DeleteLocalRef(firstText);
    env->DeleteLocalRef(subject);
    env->DeleteLocalRef(messageBody);
    env->DeleteLocalRef(stringClass);
    if (list != nullptr) env->DeleteLocalRef(list);
    env->DeleteLocalRef(info.classID);
}

void Helper::openUrl(std::string url) {
    engine::JniMethodInfo info;
    if (!lookUp(info, "sharedOpenUrl", "(Ljava/lang/String;)V")) return;
    jstring link = engine::JniHelper::newStringUTF(info.env, url);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, link);
    engine::JniHelper::clearPendingException(info.env, "sharedOpenUrl");
    info.env->DeleteLocalRef(link);
    info.env->DeleteLocalRef(info.classID);
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1, DialogBoxCallback callback) {
    showDialogBox(std::move(first), std::move(second), std::move(button1), "", "", std::move(callback));
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                           DialogBoxCallback callback) {
    showDialogBox(std::move(first), std::move(second), std::move(button1), std::move(button2), "",
                  std::move(callback));
}

void Helper::showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                           std::string button3, DialogBoxCallback callback) {
    dialogBoxCallback = std::move(callback);
    engine::JniMethodInfo info;
    if (!lookUp(info, "sharedShowDialogBox",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    jstring texts[5] = {engine::JniHelper::newStringUTF(env, first), engine::JniHelper::newStringUTF(env, second),
                        engine::JniHelper::newStringUTF(env, button1), engine::JniHelper::newStringUTF(env, button2),
                        engine::JniHelper::newStringUTF(env, button3)};
    env->CallStaticVoidMethod(info.classID, info.methodID, texts[0], texts[1], texts[2], texts[3], texts[4]);
    engine::JniHelper::clearPendingException(env, "sharedShowDialogBox");
    for (jstring text : texts) env->DeleteLocalRef(text);
    env->DeleteLocalRef(info.classID);
}

void Helper::onDialogBoxCallback(DialogBoxButtons button) {
    if (dialogBoxCallback) dialogBoxCallback(button);
}

bool registerHelperNatives(JNIEnv* env) {
    if (env == nullptr) return false;
    jclass helper = env->FindClass(kHelperClass);
    if (helper == nullptr) {
        env->ExceptionClear();
        engine::log("qv::Helper: class %s not found; its native method stays unbound", kHelperClass);
        return false;
    }
    const JNINativeMethod method = {const_cast<char*>("sharedOnDialogBoxCallback"), const_cast<char*>("(I)V"),
                                    reinterpret_cast<void*>(&Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback)};
    bool ok = env->RegisterNatives(helper, &method, 1) == JNI_OK;
    if (!ok) engine::JniHelper::clearPendingException(env, "qv::Helper: RegisterNatives");
    env->DeleteLocalRef(helper);
    return ok;
}

}  // namespace qv

extern "C" JNIEXPORT void JNICALL Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback(JNIEnv*, jclass,
                                                                                            jint button) {
    std::shared_ptr<qv::Helper> helper = qv::Helper::shared();
    helper->onDialogBoxCallback(static_cast<qv::Helper::DialogBoxButtons>(button));
}
