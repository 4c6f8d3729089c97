"""The page files: one per page of the main window, read in name order after the frame."""
