#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orbo::vintor
{

/** The questions that saving a preset asks the user. Each answer arrives later, through its
    callback, on the message thread; tests answer with a file of their own. */
class PresetSaveDialog
{
public:
    virtual ~PresetSaveDialog() = default;

    /** Asks for the file to save to; the callback gets the file, or an empty File when the user
        cancelled. */
    virtual void chooseFile (std::function<void (const juce::File&)> onChosen) = 0;

    /** Asks whether saving the preset `presetName` may replace the existing `file`; the callback
        gets the answer. */
    virtual void confirmReplace (const juce::String& presetName, const juce::File& file, std::function<void (bool)> onAnswer) = 0;

    /** Tells the user why nothing was saved. */
    virtual void reportProblem (const juce::String& message) = 0;
};

/** The desktop's own save dialog (zenity or kdialog on Linux) where there is one, else JUCE's
    file browser with a name field, shown over the editor's content at the editor's zoom; it
    starts in a given folder with the pattern "*.xml". The other two questions are message boxes. */
class NativePresetSaveDialog : public PresetSaveDialog
{
public:
    /** `owner` is the component whose button asks: the dialogs appear over the editor that
        holds it, or over the screen outside an editor. */
    NativePresetSaveDialog (juce::Component& owner, const juce::File& initialFolder);
    ~NativePresetSaveDialog() override;

    void chooseFile (std::function<void (const juce::File&)> onChosen) override;
    void confirmReplace (const juce::String& presetName, const juce::File& file, std::function<void (bool)> onAnswer) override;
    void reportProblem (const juce::String& message) override;

    /** The component that JUCE's own file browser is shown in: the editor's content (the child of
        the plug-in editor on the owner's parent chain), which carries the zoom; null outside an
        editor, where the browser becomes a window of its own. */
    static juce::Component* findDialogParent (juce::Component& owner);

private:
    juce::Component& owner;
    juce::File initialFolder;
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace orbo::vintor
