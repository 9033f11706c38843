#include "editor/PresetSaveDialog.h"
#include "editor/FindDescendant.h"
#include "editor/UserMessage.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::vintor
{

namespace
{
    /** JUCE's own browser opens with its file list focused, so typed letters would only select
        files; a save dialog is there to type a name. Its one text field is the name field. */
    void focusNameField (juce::Component& dialogParent)
    {
        for (auto* child : dialogParent.getChildren())
            if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (child))
                if (auto* nameField = findDescendant<juce::TextEditor> (*dialog))
                    nameField->grabKeyboardFocus();
    }
}

NativePresetSaveDialog::NativePresetSaveDialog (juce::Component& ownerToUse, const juce::File& initialFolderToUse)
    : owner (ownerToUse),
      initialFolder (initialFolderToUse)
{
}

NativePresetSaveDialog::~NativePresetSaveDialog() = default;

juce::Component* NativePresetSaveDialog::findDialogParent (juce::Component& component)
{
    for (auto* candidate = &component; candidate != nullptr; candidate = candidate->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (candidate->getParentComponent()) != nullptr)
            return candidate;

    return nullptr;
}

void NativePresetSaveDialog::chooseFile (std::function<void (const juce::File&)> onChosen)
{
    // A chooser is made for each save: JUCE lays its own browser out inside the parent given at
    // construction, and only now is the owner inside the editor whose content can hold it. A
    // chooser still open is closed unanswered by its replacement.
    chooser = std::make_unique<juce::FileChooser> (juce::translate ("Save preset as..."), initialFolder, "*.xml", true, false,
                                                   findDialogParent (owner));

    // Replacing a file is asked about once the preset's file is known, so the dialog itself
    // does not warn.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [onChosen = std::move (onChosen)] (const juce::FileChooser& fileChooser)
                          {
                              onChosen (fileChooser.getResult());
                          });

    if (auto* dialogParent = findDialogParent (owner))
        focusNameField (*dialogParent);
}

void NativePresetSaveDialog::confirmReplace (const juce::String& presetName, const juce::File& file, std::function<void (bool)> onAnswer)
{
    // The name as typed and the file it is saved in, which need not read alike ("a/b" is saved
    // as "a%2Fb.xml").
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (juce::translate ("Preset already exists"))
                       .withMessage (juce::translate ("Saving the preset") + " \"" + presetName + "\" "
                                     + juce::translate ("replaces the file") + " " + file.getFullPathName()
                                     + "\n\n" + juce::translate ("Are you sure you want to overwrite it?"))
                       .withButton (juce::translate ("Overwrite"))
                       .withButton (juce::translate ("Cancel"))
                       .withAssociatedComponent (&owner);

    juce::AlertWindow::showAsync (options, [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == 1); });
}

void NativePresetSaveDialog::reportProblem (const juce::String& message)
{
    showUserMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("Save preset as..."), message, &owner);
}

} // namespace orbo::vintor
