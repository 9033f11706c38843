#include "editor/PresetSaveDialog.h"

namespace orbo::vintor
{

NativePresetSaveDialog::NativePresetSaveDialog (juce::Component& parentComponent, const juce::File& initialFolder)
    : parent (parentComponent),
      chooser (juce::translate ("Save preset as..."), initialFolder, "*.xml", true, false, &parentComponent)
{
}

NativePresetSaveDialog::~NativePresetSaveDialog() = default;

void NativePresetSaveDialog::chooseFile (std::function<void (const juce::File&)> onChosen)
{
    // Replacing a file is asked about after the ".xml" extension has been settled, so the
    // dialog itself does not warn.
    chooser.launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [onChosen = std::move (onChosen)] (const juce::FileChooser& fileChooser)
                         {
                             onChosen (fileChooser.getResult());
                         });
}

void NativePresetSaveDialog::confirmReplace (const juce::File& file, std::function<void (bool)> onAnswer)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (juce::translate ("File already exists"))
                       .withMessage (juce::translate ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                     + "\n\n" + juce::translate ("Are you sure you want to overwrite it?"))
                       .withButton (juce::translate ("Overwrite"))
                       .withButton (juce::translate ("Cancel"))
                       .withAssociatedComponent (&parent);

    juce::AlertWindow::showAsync (options, [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == 1); });
}

void NativePresetSaveDialog::reportWriteFailure (const juce::File& file)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (juce::translate ("Save preset as..."))
                       .withMessage (juce::translate ("The preset could not be saved to FLNM").replace ("FLNM", file.getFullPathName()))
                       .withButton (juce::translate ("OK"))
                       .withAssociatedComponent (&parent);

    juce::AlertWindow::showAsync (options, nullptr);
}

} // namespace orbo::vintor
