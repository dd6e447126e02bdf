// Mask: filled in by its own change.
