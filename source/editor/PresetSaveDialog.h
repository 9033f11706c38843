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

    /** Asks whether an existing file may be replaced; the callback gets the answer. */
    virtual void confirmReplace (const juce::File& file, std::function<void (bool)> onAnswer) = 0;

    /** Tells the user that the file could not be written. */
    virtual void reportWriteFailure (const juce::File& file) = 0;
};

/** The operating system's save dialog, starting in a given folder with the pattern "*.xml", and
    message boxes for the other two questions. */
class NativePresetSaveDialog : public PresetSaveDialog
{
public:
    NativePresetSaveDialog (juce::Component& parentComponent, const juce::File& initialFolder);
    ~NativePresetSaveDialog() override;

    void chooseFile (std::function<void (const juce::File&)> onChosen) override;
    void confirmReplace (const juce::File& file, std::function<void (bool)> onAnswer) override;
    void reportWriteFailure (const juce::File& file) override;

private:
    juce::Component& parent;
    juce::FileChooser chooser;
};

} // namespace orbo::vintor
