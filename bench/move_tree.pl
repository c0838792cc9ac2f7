#!/usr/bin/perl
# The peer of the engine's move with subfolders kept: reads NUL-separated paths under SOURCE
# (as find -print0 gives them) and renames each to the same relative path under DESTINATION,
# making the folders on the way. Both must be on one file system.
#
#   find SOURCE -type f -mtime +7 -print0 | move_tree.pl SOURCE DESTINATION
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Path qw(make_path);

@ARGV == 2 or die "usage: move_tree.pl SOURCE DESTINATION\n";
my ($source, $destination) = @ARGV;
$source =~ s{/+$}{};
$destination =~ s{/+$}{};

local $/ = "\0";
my %made;
my $failed = 0;
while (my $path = <STDIN>) {
  chomp $path;
  if (index($path, "$source/") != 0) {
    warn "not under $source: $path\n";
    $failed = 1;
    next;
  }
  my $target = $destination . substr($path, length $source);
  my $folder = dirname($target);
  # One make_path per folder: files come grouped by folder, so this is what mkdir -p costs.
  make_path($folder) unless $made{$folder}++;
  unless (rename $path, $target) {
    warn "cannot move $path: $!\n";
    $failed = 1;
  }
}
exit $failed;
