// Stands in for the sources of a program whose own folder holds none yet.
