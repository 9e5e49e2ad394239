#pragma once

#include <jni.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

/// The bridge to the Java helper class "com/quorbvex/qvhelper/Helper": e-mail, links, dialog boxes.
/// Each operation is one synchronous static Java call on the caller's thread and does nothing
/// when the class or method is missing.
class Helper {
public:
    /// The pressed button as the Java side reports it.
    enum DialogBoxButtons : int {
        FirstButton = 0,
        SecondButton = 1,
        ThirdButton = 2,
    };
    typedef std::function<void(DialogBoxButtons)> DialogBoxCallback;

    struct EmailInfo {
        EmailInfo() {}
        EmailInfo(const EmailInfo& other) = default;
        ~EmailInfo() {}
        std::string firstText;
        std::string subject;
        std::string messageBody;
        std::vector<std::string> textList;
    };

    static std::shared_ptr<Helper> shared();

    Helper();
    ~Helper();

    /// What Java answers; false when the method is missing.
    bool canSendEmail();
    void presentEmailComposer(EmailInfo info);
    void openUrl(std::string url);
    /// Stores `callback` (first, even when Java is missing) and shows a dialog with one to three
    /// button labels; missing labels pass as "".
    void showDialogBox(std::string first, std::string second, std::string button1,
                       DialogBoxCallback callback);
    void showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                       DialogBoxCallback callback);
    void showDialogBox(std::string first, std::string second, std::string button1, std::string button2,
                       std::string button3, DialogBoxCallback callback);
    /// Calls the stored callback, if any, on the calling (Java) thread; it stays stored.
    void onDialogBoxCallback(DialogBoxButtons button);

private:
    DialogBoxCallback dialogBoxCallback;
};

/// Binds the Helper class's native method to the entry below (RegisterNatives). False, with one
/// log line and no exception pending, when the class is missing.
bool registerHelperNatives(JNIEnv* env);

}  // namespace qv

extern "C" JNIEXPORT void JNICALL Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback(JNIEnv* env,
                                                                                              jclass clazz,
                                                                                              jint button);
